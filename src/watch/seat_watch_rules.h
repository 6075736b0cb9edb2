// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a seat watch decides without fetching: which cells show seats, which
// rows it watches (trains, departure-time window), when a watched class is a
// hit again, and how long to wait between passes.

#include <QDateTime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "remaining/remaining_record.h"

namespace corvaly {

struct SeatClass {
  const char* name;   // UTF-8, as the grid heads its column
  const char* field;  // the record field's name
  std::string RemainingTicketRow::*member;
};

inline constexpr SeatClass kSeatClasses[] = {
    {"硬座", "hardSeat", &RemainingTicketRow::hardSeat},
    {"软座", "softSeat", &RemainingTicketRow::softSeat},
    {"硬卧", "hardSleeper", &RemainingTicketRow::hardSleeper},
    {"软卧", "softSleeper", &RemainingTicketRow::softSleeper},
    {"站票", "standing", &RemainingTicketRow::standing},
};
inline constexpr int kSeatClassCount = static_cast<int>(std::size(kSeatClasses));

// The index into kSeatClasses of a class name (UTF-8), if it is one.
std::optional<int> seatClassIndex(std::string_view utf8Name);

// A seat cell (GBK) shows seats when it reads 有 or a count of at least
// `least`; "--", 无, an empty cell, "0", "00" and anything else are none.
bool hasSeats(std::string_view cell, int least = 1);

// How much a seat cell (GBK) offers, for sorting: 0 for a class not sold
// ("--", an empty cell), 1 for 无 and any other word, 2 for a count, 3 for
// 有. Counts among themselves go by their value.
int seatCellRank(std::string_view cell);

// The site writes "--" in the cell of a class the train does not sell.
bool sellsSeatClass(std::string_view cell);

// The classes (indices into kSeatClasses) that the row offers at all.
std::vector<int> soldSeatClasses(const RemainingTicketRow& row);

// Of the watched classes, those that no row of the train sells, in the
// watch's order; the train's number is compared without regard to case.
// Empty when no row lists the train.
std::vector<int> unsoldSeatClasses(const std::vector<RemainingTicketRow>& rows, std::string_view trainNo,
                                   const std::vector<int>& seatClasses);

// Two train numbers are the same train, letters compared without regard to case.
bool sameTrain(std::string_view a, std::string_view b);

// Whether some row lists the train.
bool listsTrain(const std::vector<RemainingTicketRow>& rows, std::string_view trainNo);

// "HH:MM" (two digits each, 00:00 to 23:59) as minutes after midnight.
std::optional<int> readClockTime(std::string_view text);

// Departure times to keep, both ends included. Either end may be missing; an
// `after` later than `before` wraps past midnight (22:00 to 06:00).
struct DepartWindow {
  std::optional<int> after, before;  // minutes after midnight

  bool empty() const { return !after && !before; }
  // A row whose departure time cannot be read is outside any window.
  bool contains(std::string_view departTime) const;
};

struct SeatWatchScope {
  std::vector<std::string> trains;  // GBK; none: every train the class filter shows
  std::vector<int> seatClasses;     // indices into kSeatClasses
  DepartWindow window;
  std::string classFilter;  // as the grid's class boxes set it
  int minSeats = 1;         // fewer seats than this are none; 有 is always enough
};

// The row's train is one the watch looks at.
bool isWatchedRow(const RemainingTicketRow& row, const SeatWatchScope& scope);

struct SeatHit {
  RemainingTicketRow row;
  int seatClass = 0;  // index into kSeatClasses
};

// Remembers which watched classes were announced. A class is announced when
// it shows seats and was not announced already; it is announced again only
// after a pass in which it showed none. A train missing from a pass changes
// nothing.
class SeatHitTracker {
 public:
  std::vector<SeatHit> pass(const std::vector<RemainingTicketRow>& rows, const SeatWatchScope& scope);

 private:
  std::map<std::pair<std::string, int>, bool> announced_;  // (train, class)
};

// The waits between passes: the interval with ±20 % jitter, doubled for each
// failed pass in a row up to 10 minutes (or the interval, if longer); the
// first pass that succeeds brings the interval back.
class SeatWatchPacer {
 public:
  static constexpr qint64 kMaxBackOffMs = 10 * 60 * 1000;

  // jitter() gives a number from -1 to 1; it scales the ±20 %.
  SeatWatchPacer(int intervalSeconds, std::function<double()> jitter);

  // When the next pass is due, after a pass that ended at `ended`.
  QDateTime afterPass(bool succeeded, const QDateTime& ended);
  int failuresInARow() const { return failures_; }

 private:
  qint64 intervalMs_;
  std::function<double()> jitter_;
  int failures_ = 0;
};

// Jitter for the pacer from the system's random source.
std::function<double()> randomJitter();

}  // namespace corvaly
