#include "remaining/remaining_filter.h"

#include <QMutexLocker>

namespace corvaly {

namespace {

char classLetterOf(char firstByte) {
  if (firstByte == 'G') return 'D';
  if (firstByte >= '0' && firstByte <= '9') return 'P';
  return firstByte;
}

}  // namespace

bool passesClassFilter(const RemainingTicketRow& record, std::string_view classFilter) {
  return !record.trainNo.empty() &&
         classFilter.find(classLetterOf(record.trainNo.front())) != std::string_view::npos;
}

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

std::vector<RemainingTicketRow> collectShownRows(RemainingQueryState& state, std::string_view classFilter) {
  std::vector<RemainingTicketRow> shown;
  QMutexLocker lock(&state.listLock);
  for (const RemainingTicketRow& record : state.rows)
    if (passesClassFilter(record, classFilter)) shown.push_back(record);
  return shown;
}

}  // namespace corvaly
