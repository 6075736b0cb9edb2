#pragma once

#include <string>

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

}  // namespace corvaly
