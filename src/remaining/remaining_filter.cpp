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

bool isShownYp(const RemainingTicketRow& record, std::string_view classFilter) {
  return !record.trainNo.empty() &&
         classFilter.find(classLetterOf(record.trainNo.front())) != std::string_view::npos;
}

std::string ypFilterAfterClassBox(std::string_view classFilter, char letter, bool checked) {
  std::string filter(classFilter);
  if (checked) {
    filter += letter;
  } else {
    std::erase(filter, letter);
  }
  return filter;
}

std::string ypFilterAfterAllBox(bool checked) { return checked ? std::string(kAllYpClasses) : std::string(); }

int ypGridRowCount(size_t shownRows) { return static_cast<int>(shownRows) + 18; }

std::vector<RemainingTicketRow> collectShownYp(RemainingQueryState& state, std::string_view classFilter) {
  std::vector<RemainingTicketRow> shown;
  QMutexLocker lock(&state.listLock);
  for (const RemainingTicketRow& record : state.ypList)
    if (isShownYp(record, classFilter)) shown.push_back(record);
  return shown;
}

}  // namespace corvaly
