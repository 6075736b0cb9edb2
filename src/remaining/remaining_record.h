#pragma once

#include <string>
#include <vector>

namespace corvaly {

// One train of a remaining-ticket result page; GBK texts in grid column order.
struct TInfo_YP {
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
struct YpFieldInfo {
  const char* name;
  std::string TInfo_YP::*member;
};

inline constexpr YpFieldInfo kYpFields[] = {
    {"trainNo", &TInfo_YP::trainNo},         {"fromStation", &TInfo_YP::fromStation},
    {"toStation", &TInfo_YP::toStation},     {"departTime", &TInfo_YP::departTime},
    {"arriveTime", &TInfo_YP::arriveTime},   {"hardSeat", &TInfo_YP::hardSeat},
    {"softSeat", &TInfo_YP::softSeat},       {"hardSleeper", &TInfo_YP::hardSleeper},
    {"softSleeper", &TInfo_YP::softSleeper}, {"standing", &TInfo_YP::standing},
    {"route", &TInfo_YP::route},             {"distanceDuration", &TInfo_YP::distanceDuration},
    {"trainType", &TInfo_YP::trainType},
};

inline std::vector<std::string> ypFieldNames() {
  std::vector<std::string> names;
  for (const YpFieldInfo& f : kYpFields) names.emplace_back(f.name);
  return names;
}

inline std::vector<std::string> ypFieldValues(const TInfo_YP& record) {
  std::vector<std::string> values;
  for (const YpFieldInfo& f : kYpFields) values.push_back(record.*f.member);
  return values;
}

}  // namespace corvaly
