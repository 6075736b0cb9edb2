#include "resale/resale_record.h"

namespace corvaly {

std::vector<std::string> spFieldNames() {
  std::vector<std::string> names;
  for (const ResaleFieldInfo& f : kSpFields) names.emplace_back(f.name);
  return names;
}

std::vector<std::string> spFieldValues(const ResalePost& record) {
  std::vector<std::string> values;
  for (const ResaleFieldInfo& f : kSpFields) values.push_back(record.*f.member);
  return values;
}

ResaleGridCells spGridCells(const ResalePost& r) {
  return {r.serialNo, r.newMark,     r.trainNo,    r.startStation + "-" + r.endStation,
          r.seatType, r.ticketCount, r.departDate, r.postTime};
}

}  // namespace corvaly
