// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/timetable_address.h"

#include "core/gbk.h"

namespace corvaly {

namespace {

// GBK "出发站和到达站都不能为空！"
constexpr std::string_view kNoStations =
    "\xB3\xF6\xB7\xA2\xD5\xBE\xBA\xCD\xB5\xBD\xB4\xEF\xD5\xBE\xB6\xBC\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5\xA3"
    "\xA1";
// GBK "您还没有输入要查询的车次！"
constexpr std::string_view kNoTrainNo =
    "\xC4\xFA\xBB\xB9\xC3\xBB\xD3\xD0\xCA\xE4\xC8\xEB\xD2\xAA\xB2\xE9\xD1\xAF\xB5\xC4\xB3\xB5\xB4\xCE\xA3"
    "\xA1";

// Pairs a refusal with an empty url, so a refused query carries nothing that could be fetched.
TimetableAddress refused(TimetableRefusal refusal) { return {refusal, {}}; }

TimetableAddress address(std::string url) { return {TimetableRefusal::None, std::move(url)}; }

}  // namespace

// The views returned point at constants that live as long as the program, so callers may keep
// them.
std::string_view refusalMessage(TimetableRefusal refusal) {
  switch (refusal) {
    case TimetableRefusal::NoStations:
      return kNoStations;
    case TimetableRefusal::NoTrainNo:
      return kNoTrainNo;
    case TimetableRefusal::None:
      break;
  }
  // Reached for None, which has no message.
  return {};
}

TimetableAddress stationToStationAddress(const TimetableQuery& query, std::string_view timetableHost) {
  // One missing station is enough to refuse. Only emptiness is tested, so a box holding a single
  // space passes.
  if (query.startStation.empty() || query.endStation.empty()) return refused(TimetableRefusal::NoStations);
  // Each station is encoded by itself, which leaves the "&" and "=" between the parameters as
  // written.
  return address("http://" + std::string(timetableHost) + "/chaxun/result.asp?txtChuFa=" +
                 percentEncode(query.startStation) + "&txtDaoDa=" + percentEncode(query.endStation));
}

// Reads only the train number; stations left in the query play no part.
TimetableAddress trainStopsAddress(const TimetableQuery& query, std::string_view timetableHost) {
  if (query.trainNo.empty()) return refused(TimetableRefusal::NoTrainNo);
  return address("http://" + std::string(timetableHost) +
                 "/chaxun/resultc.asp?txtCheCi=" + percentEncode(query.trainNo));
}

}  // namespace corvaly
