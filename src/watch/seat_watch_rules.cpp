// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/seat_watch_rules.h"

#include <QRandomGenerator>
#include <algorithm>

#include "remaining/remaining_filter.h"

namespace corvaly {

namespace {

// Judges the rows of a pass and times the next one. isWatchedRow() picks rows by departure window
// and train, hasSeats() reads their cells, and SeatHitTracker turns the verdicts into hits by
// comparing them with what it announced before. SeatWatchPacer separately works out the wait from
// the failures in a row. Only these two classes keep state between calls; the other functions
// depend on their arguments alone.
constexpr std::string_view kYou = "\xD3\xD0";  // 有, GBK

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool sameTrain(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as much of b as a is long. "k101" and
  // "K101" match.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

std::optional<int> seatClassIndex(std::string_view utf8Name) {
  for (int i = 0; i < kSeatClassCount; ++i)
    if (utf8Name == kSeatClasses[i].name) return i;
  return std::nullopt;
}

bool hasSeats(std::string_view cell, int least) {
  cell = trimBlanks(cell);
  if (cell == kYou) return true;
  // The empty check is needed, as all_of holds for an empty cell.
  if (cell.empty() || !std::all_of(cell.begin(), cell.end(), isDigit)) return false;
  while (cell.size() > 1 && cell.front() == '0') cell.remove_prefix(1);
  // Past six digits the count is more than any minimum.
  if (cell.size() > 6) return true;
  int count = 0;
  for (const char c : cell) count = count * 10 + (c - '0');
  // A minimum below 1 counts as 1, so "0" never shows seats. With a minimum of 5, "005" is cut to
  // "5" and passes, while "4" does not.
  return count >= std::max(least, 1);
}

int seatCellRank(std::string_view cell) {
  cell = trimBlanks(cell);
  // Checked before the digits, where an empty cell would otherwise rank as a count.
  if (cell.empty() || !sellsSeatClass(cell)) return 0;
  if (cell == kYou) return 3;
  return std::all_of(cell.begin(), cell.end(), isDigit) ? 2 : 1;
}

// Only "--" means not sold: 无 and an empty cell both count as sold here, though seatCellRank()
// gives the empty one 0.
bool sellsSeatClass(std::string_view cell) { return trimBlanks(cell) != "--"; }

std::vector<int> soldSeatClasses(const RemainingTicketRow& row) {
  std::vector<int> sold;
  for (int c = 0; c < kSeatClassCount; ++c)
    if (sellsSeatClass(row.*kSeatClasses[c].member)) sold.push_back(c);
  return sold;
}

bool listsTrain(const std::vector<RemainingTicketRow>& rows, std::string_view trainNo) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const RemainingTicketRow& row) { return sameTrain(row.trainNo, trainNo); });
}

std::vector<int> unsoldSeatClasses(const std::vector<RemainingTicketRow>& rows, std::string_view trainNo,
                                   const std::vector<int>& seatClasses) {
  // Without this, a train missing from the rows would have all its classes reported as unsold.
  if (!listsTrain(rows, trainNo)) return {};
  std::vector<int> unsold;
  for (const int c : seatClasses)
    if (std::none_of(rows.begin(), rows.end(), [&](const RemainingTicketRow& row) {
          return sameTrain(row.trainNo, trainNo) && sellsSeatClass(row.*kSeatClasses[c].member);
        }))
      unsold.push_back(c);
  return unsold;
}

std::optional<int> readClockTime(std::string_view text) {
  // The size is tested first, so the indexing stays within the text; "6:30" is refused for its
  // length.
  if (text.size() != 5 || text[2] != ':' || !isDigit(text[0]) || !isDigit(text[1]) || !isDigit(text[3]) ||
      !isDigit(text[4]))
    return std::nullopt;
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  if (hours > 23 || minutes > 59) return std::nullopt;
  // "06:30" gives 6 * 60 + 30 = 390.
  return hours * 60 + minutes;
}

bool DepartWindow::contains(std::string_view departTime) const {
  // With no window set, even a row with an unreadable time is kept.
  if (empty()) return true;
  const std::optional<int> t = readClockTime(trimBlanks(departTime));
  if (!t) return false;
  // For 22:00 to 06:00 (1320 and 360), 23:00 is 1380 and passes the first test, 05:00 is 300 and
  // passes the second, and 12:00 is 720 and fails both.
  if (after && before && *after > *before) return *t >= *after || *t <= *before;
  return (!after || *t >= *after) && (!before || *t <= *before);
}

bool isWatchedRow(const RemainingTicketRow& row, const SeatWatchScope& scope) {
  if (!scope.window.contains(row.departTime)) return false;
  // The class filter counts only when no trains are named; a named train is watched whatever its
  // class.
  if (scope.trains.empty()) return passesClassFilter(row, scope.classFilter);
  return !row.trainNo.empty() && std::any_of(scope.trains.begin(), scope.trains.end(),
                                             [&](const std::string& t) { return sameTrain(t, row.trainNo); });
}

std::vector<SeatHit> SeatHitTracker::pass(const std::vector<RemainingTicketRow>& rows,
                                          const SeatWatchScope& scope) {
  // One verdict per train and class for the whole pass: a train listed twice
  // shows seats when either of its rows does.
  std::map<std::pair<std::string, int>, const RemainingTicketRow*> seen;  // the row with seats, or null
  // The map sorts by key, so the order of first appearance is kept apart and the hits follow the
  // rows.
  std::vector<std::pair<std::string, int>> order;
  for (const RemainingTicketRow& row : rows) {
    if (!isWatchedRow(row, scope)) continue;
    for (const int c : scope.seatClasses) {
      const auto key = std::make_pair(row.trainNo, c);
      // Points into the caller's rows, which outlive this call; a hit takes its own copy.
      const RemainingTicketRow* withSeats =
          hasSeats(row.*kSeatClasses[c].member, scope.minSeats) ? &row : nullptr;
      const auto [it, inserted] = seen.emplace(key, withSeats);
      if (inserted)
        order.push_back(key);
      else if (!it->second)
        it->second = withSeats;
    }
  }
  std::vector<SeatHit> hits;
  for (const auto& key : order) {
    const RemainingTicketRow* row = seen[key];
    // A pair not met before starts as false. Cells of "5", "7", "0" and "3" over four passes give
    // a hit in the first and the fourth. Pairs absent from this pass are not visited and keep
    // their state.
    bool& announced = announced_[key];
    if (row && !announced) hits.push_back(SeatHit{*row, key.second});
    announced = row != nullptr;
  }
  return hits;
}

SeatWatchPacer::SeatWatchPacer(int intervalSeconds, std::function<double()> jitter)
    : intervalMs_(static_cast<qint64>(intervalSeconds) * 1000), jitter_(std::move(jitter)) {}

QDateTime SeatWatchPacer::afterPass(bool succeeded, const QDateTime& ended) {
  failures_ = succeeded ? 0 : failures_ + 1;
  const qint64 cap = std::max(kMaxBackOffMs, intervalMs_);
  qint64 base = intervalMs_;
  // At 60 s, one failure gives 120 s, two 240, three 480, and four 960, which is cut to the cap of
  // 600 below. Stopping at the cap also keeps a long run of failures from overflowing.
  for (int i = 0; i < failures_ && base < cap; ++i) base *= 2;
  const double j = std::clamp(jitter_(), -1.0, 1.0);
  // With no failure, 60 s becomes anything from 48 to 72 s.
  qint64 wait = static_cast<qint64>(static_cast<double>(std::min(base, cap)) * (1.0 + 0.2 * j));
  // After a failure, jitter may shorten the wait but not carry it past the cap: 600 s stretched to
  // 720 becomes 600 again.
  if (failures_ > 0) wait = std::min(wait, cap);
  return ended.addMSecs(wait);
}

std::function<double()> randomJitter() {
  // bounded(2.0) gives 0 up to but not including 2, so the result runs from -1 to just under 1.
  return [] { return QRandomGenerator::global()->bounded(2.0) - 1.0; };
}

}  // namespace corvaly
