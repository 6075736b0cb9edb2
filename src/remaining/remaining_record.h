#pragma once

#include <string>
#include <vector>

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

// The fields in record (and grid column) order, with their names.
struct RemainingFieldInfo {
  const char* name;
  std::string RemainingTicketRow::*member;
};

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
