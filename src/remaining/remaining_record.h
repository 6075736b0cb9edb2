// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "fetch/field_rules.h"

namespace corvaly {

// One train of a remaining-ticket result page; GBK texts in grid column order.
struct RemainingTicketRow {
  std::string trainNo;
  std::string fromStation;
  std::string toStation;
  std::string departTime;
  std::string arriveTime;
  std::string hardSeat;
  std::string softSeat;
  std::string hardSleeper;
  std::string softSleeper;
  std::string standing;
  std::string route;
  std::string distanceDuration;
  std::string trainType;
};

// The fields in record (and grid column) order, with their names; what each
// may hold is the site description's.
struct RemainingFieldInfo {
  const char* name;
  std::string RemainingTicketRow::*member;
};

// What a train number the site shows may be.
inline constexpr FieldCheck kRemainingTrainNoCheck{FieldShape::TrainNumber, 6, true};

inline constexpr RemainingFieldInfo kRemainingFields[] = {
    {"trainNo", &RemainingTicketRow::trainNo},
    {"fromStation", &RemainingTicketRow::fromStation},
    {"toStation", &RemainingTicketRow::toStation},
    {"departTime", &RemainingTicketRow::departTime},
    {"arriveTime", &RemainingTicketRow::arriveTime},
    {"hardSeat", &RemainingTicketRow::hardSeat},
    {"softSeat", &RemainingTicketRow::softSeat},
    {"hardSleeper", &RemainingTicketRow::hardSleeper},
    {"softSleeper", &RemainingTicketRow::softSleeper},
    {"standing", &RemainingTicketRow::standing},
    {"route", &RemainingTicketRow::route},
    {"distanceDuration", &RemainingTicketRow::distanceDuration},
    {"trainType", &RemainingTicketRow::trainType},
};

inline std::vector<std::string> remainingFieldNames() {
  std::vector<std::string> names;
  for (const RemainingFieldInfo& f : kRemainingFields) names.emplace_back(f.name);
  return names;
}

inline std::vector<std::string> remainingFieldValues(const RemainingTicketRow& record) {
  std::vector<std::string> values;
  for (const RemainingFieldInfo& f : kRemainingFields) values.push_back(record.*f.member);
  return values;
}

}  // namespace corvaly
