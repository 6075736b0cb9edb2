// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A saved watch: a route, its travel days and what counts as a hit, kept in
// the watch list between runs. The fields are checked here for the command
// line and the watch editor alike, and turned into and out of the list
// file's JSON.

#include <QDate>
#include <QJsonObject>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/clock.h"
#include "watch/seat_watch_rules.h"

namespace corvaly {

struct SavedWatch {
  std::string name;  // GBK, unique within the list
  std::string from, to;
  std::vector<QDate> dates;         // ascending, each once; past ones drop out when run
  std::vector<std::string> trains;  // GBK; none: every train
  std::vector<int> seatClasses;     // indices into kSeatClasses
  DepartWindow window;
  int minSeats = 1;
  std::optional<int> intervalSeconds;  // none: the settings' watchIntervalSeconds
  bool paused = false;
  // A hit rings this many minutes, until its notice is acknowledged; none:
  // no sound. Quiet hours mute it unless ringInQuietHours.
  std::optional<int> ringMinutes;
  bool ringInQuietHours = false;
  // The departure station's sale time, minutes after midnight in railway
  // time: a day not yet on sale is not asked for until it opens. None: every
  // day is asked for as if on sale.
  std::optional<int> saleMinutes;
  QJsonObject unknown;  // members this version does not read, written back as they were

  // Everything but the name and the state: what the passes ask for.
  bool sameQuery(const SavedWatch& other) const;
};

inline constexpr int kMostMinSeats = 999;
inline constexpr int kMostWatchIntervalSeconds = 24 * 3600;
inline constexpr int kDefaultRingMinutes = 5;
inline constexpr int kMostRingMinutes = 60;

// The watch of that name, or null.
SavedWatch* findWatch(std::vector<SavedWatch>& watches, const std::string& name);
const SavedWatch* findWatch(const std::vector<SavedWatch>& watches, const std::string& name);
// The name itself when free, else "NAME (2)", "NAME (3)", …
std::string freeWatchName(const std::vector<SavedWatch>& watches, const std::string& name);

// The route as a name: "北京-上海" (GBK).
std::string routeName(const std::string& from, const std::string& to);
// At most 30 characters of two GBK bytes on one line: what the list window
// and the command line's lines have room for.
bool isFitName(std::string_view gbk);

// What the user typed or gave, each field as text (GBK).
struct WatchInput {
  std::string name;  // empty: the route
  std::string from, to;
  std::string dates;                      // a comma list of days and FIRST..LAST ranges
  std::vector<std::string> trains;        // each may be a comma list
  std::optional<std::string> seats;       // a comma list of class names; none: all five
  std::string departAfter, departBefore;  // HH:MM or empty
  std::string minSeats;                   // empty: 1
  std::string interval;                   // empty: the settings'
  bool ring = false;
  std::string ringMinutes;  // empty: kDefaultRingMinutes
  bool ringInQuietHours = false;
  std::string saleTime;  // HH:MM or empty
};

enum class WatchField {
  Name, From, To, Dates, Trains, Seats, DepartAfter, DepartBefore, MinSeats, Interval, Ring, SaleTime
};

struct WatchInputProblem {
  WatchField field;
  std::string hint;     // GBK, beside the field in the editor
  int picture;          // in the main window's picture list
  std::string message;  // UTF-8, the command line's message (its word or option, what it wants)
};

using WatchInputCheck = std::variant<SavedWatch, WatchInputProblem>;

// Every field in turn, the first fault wins. A day before the clock's today
// is refused, as a query for it would be.
WatchInputCheck checkWatchInput(const WatchInput& input, int leastIntervalSeconds, const Clock& clock);

// The JSON member of one watch in the list file; unknown members kept.
QJsonObject watchToJson(const SavedWatch& watch);
// Why a member cannot be read: "dates[1]: ..." (UTF-8), or the watch.
std::variant<SavedWatch, std::string> watchFromJson(const QJsonObject& object);

// "硬卧,软卧" (UTF-8) for the classes, in their order.
std::string seatClassesText(const std::vector<int>& seatClasses);
// "08:05" for minutes after midnight.
std::string clockTimeText(int minutes);
// "20:00-06:00", "20:00-", "-06:00" or "" (UTF-8).
std::string departWindowText(const DepartWindow& window);

}  // namespace corvaly
