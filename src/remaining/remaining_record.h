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

// The fields in record (and grid column) order: the command line's names,
// the grid's headers (UTF-8) and widths. What each may hold is the site
// description's.
struct RemainingFieldInfo {
  const char* name;
  std::string RemainingTicketRow::*member;
  const char* header;
  int width;
};

// What a train number the site shows may be.
inline constexpr FieldCheck kRemainingTrainNoCheck{FieldShape::TrainNumber, 6, true};

inline constexpr RemainingFieldInfo kRemainingFields[] = {
    {"trainNo", &RemainingTicketRow::trainNo, " 车次", 50},
    {"fromStation", &RemainingTicketRow::fromStation, "出发站", 70},
    {"toStation", &RemainingTicketRow::toStation, "目的站", 70},
    {"departTime", &RemainingTicketRow::departTime, "发时", 50},
    {"arriveTime", &RemainingTicketRow::arriveTime, "到时", 50},
    {"hardSeat", &RemainingTicketRow::hardSeat, "硬座", 39},
    {"softSeat", &RemainingTicketRow::softSeat, "软座", 39},
    {"hardSleeper", &RemainingTicketRow::hardSleeper, "硬卧", 39},
    {"softSleeper", &RemainingTicketRow::softSleeper, "软卧", 39},
    {"standing", &RemainingTicketRow::standing, "站票", 39},
    {"route", &RemainingTicketRow::route, "始发  -  终点", 90},
    {"distanceDuration", &RemainingTicketRow::distanceDuration, "  行程 - 历时", 120},
    {"trainType", &RemainingTicketRow::trainType, "  车型", 60},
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
