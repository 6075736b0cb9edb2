// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_record.h"

namespace corvaly {

// Turns a post into rows of text for output; names and values walk the same field table, so the
// name at an index belongs to the value there.
std::vector<std::string> resalePostFieldNames() {
  std::vector<std::string> names;
  for (const ResaleFieldInfo& f : kResalePostFields) names.emplace_back(f.name);
  return names;
}

std::vector<std::string> resalePostFieldValues(const ResalePost& record) {
  std::vector<std::string> values;
  for (const ResaleFieldInfo& f : kResalePostFields) values.push_back(record.*f.member);
  return values;
}

ResaleGridCells gridCellsOf(const ResalePost& r) {
  // The order must follow kResaleColumns, as cells carry no names.
  return {r.serialNo, r.newMark,     r.trainNo,    r.startStation + "-" + r.endStation,
          r.seatType, r.ticketCount, r.departDate, r.postTime};
}

}  // namespace corvaly
