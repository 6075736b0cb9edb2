// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/timetable_page_kinds.h"

#include "sites/site_catalog.h"

namespace corvaly {

namespace {

using Train = TimetableTrainRow;
using Stop = TimetableStopRow;

// The start column shows the start mark, " - " and the start station.
const TimetableField<Train> kStationFields[] = {
    {"trainNo", &Train::trainNo, "trainNo", "车次", 75},
    {"startMark", &Train::startMark, nullptr, nullptr, 0},
    {"startStation", &Train::startStation, "start", "出发站", 80},
    {"startTime", &Train::startTime, "startTime", "开车时间", 65},
    {"endStation", &Train::endStation, "endStation", "到达站", 70},
    {"endTime", &Train::endTime, "endTime", "到达时间", 65},
    {"distance", &Train::distance, "distance", "里程", 50},
    {"runTime", &Train::runTime, "runTime", "运行时间", 65},
    {"hardSeat", &Train::hardSeat, "hardSeat", "硬座", 39},
    {"softSeat", &Train::softSeat, "softSeat", "软座", 39},
    {"hardSleeper", &Train::hardSleeper, "hardSleeper", "硬卧上/中/下", 85},
    {"softSleeper", &Train::softSleeper, "softSleeper", "软卧上/下", 68},
};

// Each name in the first position must equal a field name in the site description:
// timetableMembers pairs them by that text, and a record member without a partner stays empty with
// no error. The order here is also the order of the printed fields and of the grid cells. Every
// entry has a column, so a stop's eleven fields give eleven cells, while the twelve of a train
// also give eleven because startMark joins startStation.
const TimetableField<Stop> kStopFields[] = {
    {"trainNo", &Stop::trainNo, "trainNo", "车次", 70},
    {"stopNo", &Stop::stopNo, "stopNo", "站次", 50},
    {"station", &Stop::station, "station", "      站名", 80},
    {"arriveTime", &Stop::arriveTime, "arriveTime", "到达时间", 70},
    {"departTime", &Stop::departTime, "departTime", "开车时间", 65},
    {"distance", &Stop::distance, "distance", "里程", 50},
    {"runTime", &Stop::runTime, "runTime", "运行时间", 65},
    {"hardSeat", &Stop::hardSeat, "hardSeat", "硬座", 39},
    {"softSeat", &Stop::softSeat, "softSeat", "软座", 39},
    {"hardSleeper", &Stop::hardSleeper, "hardSleeper", "硬卧上/中/下", 85},
    {"softSleeper", &Stop::softSleeper, "softSleeper", "软卧上/下", 68},
};

// The kind keeps only a span over fields, so the table passed in must outlive every copy of the
// kind; the arrays above last as long as the program.
template <typename Record>
TimetablePageKind<Record> builtInKind(TimetableKind kind,
                                      TimetableAddress (*address)(const TimetableQuery&, std::string_view),
                                      std::vector<Record> TimetableLists::*list,
                                      std::span<const TimetableField<Record>> fields, std::string_view siteId) {
  // The four empty braces are the site and its three markers, which readBy fills together so that
  // the views point into the description the kind holds.
  return readBy(TimetablePageKind<Record>{kind, address, list, fields, {}, {}, {}, {}}, builtInSite(siteId));
}

}  // namespace

const TimetablePageKind<TimetableTrainRow>& stationToStationPage() {
  // Built on the first call, once even if several threads arrive together; the reference stays
  // valid afterwards.
  static const TimetablePageKind<Train> kind = builtInKind<Train>(
      TimetableKind::StationToStation, stationToStationAddress, &TimetableLists::trains, kStationFields,
      "timetable-stations");
  return kind;
}

const TimetablePageKind<TimetableStopRow>& trainStopsPage() {
  static const TimetablePageKind<Stop> kind = builtInKind<Stop>(
      TimetableKind::ByTrain, trainStopsAddress, &TimetableLists::stops, kStopFields, "timetable-train");
  return kind;
}

template <typename Record>
TimetablePageKind<Record> timetableKindInEffect(const TimetablePageKind<Record>& kind, std::string& problem) {
  // The lookup goes by the id of the description the kind already holds, so its site must not be
  // null.
  SiteChoice choice = chooseSite(kind.site->id);
  problem = std::move(choice.problem);
  return readBy(kind, std::move(choice.site));
}

// The template's body is visible only in this file, so a further record type needs its own line
// here or its callers will not link.
template TimetablePageKind<Train> timetableKindInEffect(const TimetablePageKind<Train>&, std::string&);
template TimetablePageKind<Stop> timetableKindInEffect(const TimetablePageKind<Stop>&, std::string&);

}  // namespace corvaly
