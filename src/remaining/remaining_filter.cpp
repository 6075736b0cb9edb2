// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/remaining_filter.h"

#include <QMutexLocker>
#include <algorithm>

#include "watch/seat_watch_rules.h"

namespace corvaly {

namespace {

// Decides which remaining-ticket rows are shown, by class letter, train number and seats on offer.
// The class filter is plain text searched for single letters, and the check box functions return a
// new text instead of changing the old. collectShownRows() joins the tests and copies the rows
// that pass while it holds the state's lock.
char classLetterOf(char firstByte) {
  if (firstByte >= '0' && firstByte <= '9') return 'P';
  return firstByte;
}

bool holds(std::string_view classFilter, char letter) {
  return classFilter.find(letter) != std::string_view::npos;
}

}  // namespace

bool passesClassFilter(const RemainingTicketRow& record, std::string_view classFilter) {
  if (record.trainNo.empty()) return false;
  // Number 1461 counts as P. C2001 passes a filter of "G", but G1 does not pass one of "C".
  const char letter = classLetterOf(record.trainNo.front());
  return holds(classFilter, letter) || (letter == 'C' && holds(classFilter, 'G'));
}

bool isKnownClassFilter(std::string_view classFilter) {
  for (char c : classFilter)
    if (c != ',' && !holds(kAllTrainClasses, c)) return false;
  return true;
}

// Commas are left alone: unchecking G in "C,G,D" gives "C,,D", which still matches C and D.
std::string filterAfterClassBox(std::string_view classFilter, char letter, bool checked) {
  std::string filter(classFilter);
  if (checked) {
    filter += letter;
  } else {
    std::erase(filter, letter);
  }
  return filter;
}

std::string filterAfterAllBox(bool checked) {
  return checked ? std::string(kAllTrainClasses) : std::string();
}

int resultGridRowCount(size_t shownRows) { return static_cast<int>(shownRows) + 18; }

bool offersSeats(const RemainingTicketRow& record, int least) {
  // One class must reach `least` by itself; seats of different classes are not added up.
  return std::any_of(std::begin(kSeatClasses), std::end(kSeatClasses),
                     [&](const SeatClass& c) { return hasSeats(record.*c.member, least); });
}

std::vector<RemainingTicketRow> collectShownRows(RemainingQueryState& state, std::string_view classFilter,
                                                 std::string_view train, int withSeats) {
  while (!train.empty() && train.front() == ' ') train.remove_prefix(1);
  while (!train.empty() && train.back() == ' ') train.remove_suffix(1);
  // A train text of blanks alone is empty by now and so filters nothing.
  std::vector<RemainingTicketRow> shown;
  QMutexLocker lock(&state.listLock);
  for (const RemainingTicketRow& record : state.rows)
    if (passesClassFilter(record, classFilter) && (train.empty() || sameTrain(record.trainNo, train)) &&
        (withSeats <= 0 || offersSeats(record, withSeats)))
      shown.push_back(record);
  return shown;
}

}  // namespace corvaly
