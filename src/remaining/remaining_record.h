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

// The fields in record (and grid column) order, with their names and what
// each may hold as the site shows it: "北京南 - 上海虹桥" for a route,
// "1318公里 - 6小时23分" for distance and duration, "高速动车" for a type.
struct RemainingFieldInfo {
  const char* name;
  std::string RemainingTicketRow::*member;
  FieldCheck check;
};

inline constexpr FieldCheck kRemainingTrainNoCheck{FieldShape::TrainNumber, 6};
inline constexpr FieldCheck kRemainingStationCheck{FieldShape::Text, 12};
inline constexpr FieldCheck kRemainingTimeCheck{FieldShape::Text, 8};
inline constexpr FieldCheck kRemainingSeatsCheck{FieldShape::Text, 6};

inline constexpr RemainingFieldInfo kRemainingFields[] = {
    {"trainNo", &RemainingTicketRow::trainNo, kRemainingTrainNoCheck},
    {"fromStation", &RemainingTicketRow::fromStation, kRemainingStationCheck},
    {"toStation", &RemainingTicketRow::toStation, kRemainingStationCheck},
    {"departTime", &RemainingTicketRow::departTime, kRemainingTimeCheck},
    {"arriveTime", &RemainingTicketRow::arriveTime, kRemainingTimeCheck},
    {"hardSeat", &RemainingTicketRow::hardSeat, kRemainingSeatsCheck},
    {"softSeat", &RemainingTicketRow::softSeat, kRemainingSeatsCheck},
    {"hardSleeper", &RemainingTicketRow::hardSleeper, kRemainingSeatsCheck},
    {"softSleeper", &RemainingTicketRow::softSleeper, kRemainingSeatsCheck},
    {"standing", &RemainingTicketRow::standing, kRemainingSeatsCheck},
    {"route", &RemainingTicketRow::route, {FieldShape::Text, 30}},
    {"distanceDuration", &RemainingTicketRow::distanceDuration, {FieldShape::Text, 24}},
    {"trainType", &RemainingTicketRow::trainType, {FieldShape::Text, 10}},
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
