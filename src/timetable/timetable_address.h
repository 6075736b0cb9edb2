// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timetable site's two query addresses. A query the user has not filled
// in is refused with the reason, which the window shows in its alert and
// corvaly-cli prints; nothing is fetched then.

#include <string>
#include <string_view>

namespace corvaly {

// The input boxes as typed (GBK, not trimmed); each query reads its own.
struct TimetableQuery {
  std::string startStation;
  std::string endStation;
  std::string trainNo;

  static TimetableQuery between(std::string startStation, std::string endStation) {
    return {std::move(startStation), std::move(endStation), {}};
  }
  static TimetableQuery ofTrain(std::string trainNo) { return {{}, {}, std::move(trainNo)}; }
};

enum class TimetableRefusal { None, NoStations, NoTrainNo };

struct TimetableAddress {
  TimetableRefusal refusal = TimetableRefusal::None;
  std::string url;  // empty when refused

  bool refused() const { return refusal != TimetableRefusal::None; }
};

// What the user is told for a refusal (GBK): "出发站和到达站都不能为空！" or
// "您还没有输入要查询的车次！"; empty for None.
std::string_view refusalMessage(TimetableRefusal refusal);

// Needs both stations.
TimetableAddress stationToStationAddress(const TimetableQuery& query, std::string_view timetableHost);

// Needs the train number.
TimetableAddress trainStopsAddress(const TimetableQuery& query, std::string_view timetableHost);

}  // namespace corvaly
