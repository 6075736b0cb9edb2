// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/timetable_page_kinds.h"

#include "fetch/text_cut.h"

namespace corvaly {

namespace {

constexpr std::string_view kCellOpener = "\">";
constexpr std::string_view kTitleOpener = "title=\"";
constexpr std::string_view kTrainLinkOpener = "<a href=\"resultc.asp?txtCheCi=";
constexpr std::string_view kLinkOpener = "<a href=\"";
constexpr std::string_view kTimeCellOpener = "height=\"18\">";
constexpr std::string_view kCentredCellOpener = "align=\"center\">";
constexpr std::string_view kCellCloser = "</td>";
constexpr std::string_view kRowEnd = "</tr>";
constexpr std::string_view kLinkCloser = "</a>";
constexpr std::string_view kHotelLinkText = "\xB6\xA9\xBE\xC6\xB5\xEA";  // 订酒店
constexpr std::string_view kBookingLinkEnd = "\xD4\xA4\xB6\xA9</a>";     // 预订</a>
constexpr std::string_view kMinuteMark = "\xB7\xD6";                     // 分

// The steps every rule is made of.

// From `mark` on; nothing when the rest of the page lacks it, since the cells
// a rule counts from the mark are then no cells of this row.
std::string_view cut(std::string_view text, std::string_view mark) {
  const size_t at = text.find(mark);
  return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

// k times: drop through the next `mark` and the one byte after it.
std::string_view skip(std::string_view text, std::string_view mark, int k) {
  return skipMarks(text, mark, k, static_cast<int>(mark.size()));
}

std::string between(std::string_view text, std::string_view start, std::string_view end) {
  return getBetween(text, start, end);
}

std::string first2(std::string text) { return text.substr(0, 2); }

// The content of the cell after `cells` further cell openers.
std::string cellAfter(std::string_view text, int cells) {
  return between(skip(text, kCellOpener, cells), kCellOpener, kCellCloser);
}

using Links = TimetableSiteLinks;

namespace station_rows {

// The row from the end of its train cell on: a title on the train link is
// no part of the start station's cell.
std::string_view afterTrainCell(std::string_view row) { return cut(row, kCellCloser); }

std::string trainNo(std::string_view row, const Links&) {
  return between(row, kTrainLinkOpener, kCellOpener);
}

std::string startMark(std::string_view row, const Links&) {
  return first2(between(afterTrainCell(row), kTitleOpener, kCellOpener));
}

std::string startStation(std::string_view row, const Links& links) {
  return between(cut(cut(afterTrainCell(row), kTitleOpener), links.shortSiteLink()), kCellOpener, kLinkCloser);
}

std::string startTime(std::string_view row, const Links&) {
  return between(cut(afterTrainCell(row), kTitleOpener), kTimeCellOpener, kCellCloser);
}

std::string endStation(std::string_view row, const Links& links) {
  return between(skip(cut(afterTrainCell(row), kTitleOpener), links.siteLink(), 4), kCellOpener, kLinkCloser);
}

std::string endTime(std::string_view row, const Links&) { return cellAfter(cut(row, kHotelLinkText), 0); }

std::string distance(std::string_view row, const Links&) {
  return between(cut(row, kMinuteMark), kCentredCellOpener, kCellCloser);
}

std::string runTime(std::string_view row, const Links&) { return cellAfter(cut(row, kHotelLinkText), 1); }

std::string hardSeat(std::string_view row, const Links&) { return cellAfter(cut(row, kMinuteMark), 1); }

std::string softSeat(std::string_view row, const Links&) { return cellAfter(cut(row, kMinuteMark), 2); }

std::string hardSleeper(std::string_view row, const Links&) { return cellAfter(cut(row, kMinuteMark), 3); }

std::string softSleeper(std::string_view row, const Links&) { return cellAfter(cut(row, kMinuteMark), 4); }

}  // namespace station_rows

namespace stop_rows {

// The price cells move further on for the motor-train layout, recognised by
// the running-time cell.
int priceSkip(std::string_view afterMinute, int usual, int motorTrain) {
  const std::string test = cellAfter(afterMinute, 1);
  const bool motor = test.find('D') != std::string::npos || test.find('C') != std::string::npos;
  return motor ? motorTrain : usual;
}

// A price cell of this row: a row with fewer price cells has none there,
// rather than a cell of the row after it.
std::string price(std::string_view row, int usual, int motorTrain) {
  const std::string_view afterMinute = cut(row, kMinuteMark);
  const std::string_view cells = afterMinute.substr(0, afterMinute.find(kRowEnd));
  return cellAfter(cells, priceSkip(afterMinute, usual, motorTrain));
}

std::string trainNo(std::string_view row, const Links&) { return cellAfter(row, 1); }

std::string stopNo(std::string_view row, const Links&) { return cellAfter(row, 2); }

std::string station(std::string_view row, const Links&) {
  return between(cut(row, kLinkOpener), kCellOpener, kLinkCloser);
}

std::string arriveTime(std::string_view row, const Links&) { return cellAfter(cut(row, kBookingLinkEnd), 0); }

std::string departTime(std::string_view row, const Links&) { return cellAfter(cut(row, kBookingLinkEnd), 1); }

std::string distance(std::string_view row, const Links&) { return cellAfter(cut(row, kBookingLinkEnd), 2); }

std::string runTime(std::string_view row, const Links&) { return cellAfter(cut(row, kMinuteMark), 1); }

std::string hardSeat(std::string_view row, const Links&) { return price(row, 2, 7); }

std::string softSeat(std::string_view row, const Links&) { return price(row, 3, 8); }

std::string hardSleeper(std::string_view row, const Links&) { return price(row, 4, 8); }

std::string softSleeper(std::string_view row, const Links&) { return price(row, 5, 8); }

}  // namespace stop_rows

using Train = TimetableTrainRow;
using Stop = TimetableStopRow;

// What each field may hold, as the site shows it: station names of a few
// characters, times like "08:03" or "----", running times like "30小时10分",
// prices like "1654.5" or "442.5/460.5/478".
// The train number, and a stop's number and station, are what a row is;
// the other fields of a row that has them are shown, empty when unreadable.
constexpr FieldCheck kTrainNo{FieldShape::TrainNumber, 6, true};
constexpr FieldCheck kMark{FieldShape::Text, 2};
constexpr FieldCheck kStation{FieldShape::Text, kTextFieldChars};
constexpr FieldCheck kStopStation{FieldShape::Text, kTextFieldChars, true};
constexpr FieldCheck kTime{FieldShape::Text, kTextFieldChars};
constexpr FieldCheck kDistance{FieldShape::Text, kTextFieldChars};
constexpr FieldCheck kRunTime{FieldShape::Text, kTextFieldChars};
constexpr FieldCheck kStopNo{FieldShape::Text, 3, true};
constexpr FieldCheck kPrice{FieldShape::Text, kTextFieldChars};

// The start column shows the start mark, " - " and the start station.
const TimetableField<Train> kStationFields[] = {
    {"trainNo", &Train::trainNo, station_rows::trainNo, "trainNo", "车次", 75, kTrainNo},
    {"startMark", &Train::startMark, station_rows::startMark, nullptr, nullptr, 0, kMark},
    {"startStation", &Train::startStation, station_rows::startStation, "start", "出发站", 80, kStation},
    {"startTime", &Train::startTime, station_rows::startTime, "startTime", "开车时间", 65, kTime},
    {"endStation", &Train::endStation, station_rows::endStation, "endStation", "到达站", 70, kStation},
    {"endTime", &Train::endTime, station_rows::endTime, "endTime", "到达时间", 65, kTime},
    {"distance", &Train::distance, station_rows::distance, "distance", "里程", 50, kDistance},
    {"runTime", &Train::runTime, station_rows::runTime, "runTime", "运行时间", 65, kRunTime},
    {"hardSeat", &Train::hardSeat, station_rows::hardSeat, "hardSeat", "硬座", 39, kPrice},
    {"softSeat", &Train::softSeat, station_rows::softSeat, "softSeat", "软座", 39, kPrice},
    {"hardSleeper", &Train::hardSleeper, station_rows::hardSleeper, "hardSleeper", "硬卧上/中/下", 85,
     kPrice},
    {"softSleeper", &Train::softSleeper, station_rows::softSleeper, "softSleeper", "软卧上/下", 68, kPrice},
};

const TimetableField<Stop> kStopFields[] = {
    {"trainNo", &Stop::trainNo, stop_rows::trainNo, "trainNo", "车次", 70, kTrainNo},
    {"stopNo", &Stop::stopNo, stop_rows::stopNo, "stopNo", "站次", 50, kStopNo},
    {"station", &Stop::station, stop_rows::station, "station", "      站名", 80, kStopStation},
    {"arriveTime", &Stop::arriveTime, stop_rows::arriveTime, "arriveTime", "到达时间", 70, kTime},
    {"departTime", &Stop::departTime, stop_rows::departTime, "departTime", "开车时间", 65, kTime},
    {"distance", &Stop::distance, stop_rows::distance, "distance", "里程", 50, kDistance},
    {"runTime", &Stop::runTime, stop_rows::runTime, "runTime", "运行时间", 65, kRunTime},
    {"hardSeat", &Stop::hardSeat, stop_rows::hardSeat, "hardSeat", "硬座", 39, kPrice},
    {"softSeat", &Stop::softSeat, stop_rows::softSeat, "softSeat", "软座", 39, kPrice},
    {"hardSleeper", &Stop::hardSleeper, stop_rows::hardSleeper, "hardSleeper", "硬卧上/中/下", 85, kPrice},
    {"softSleeper", &Stop::softSleeper, stop_rows::softSleeper, "softSleeper", "软卧上/下", 68, kPrice},
};

// Both result pages, with trains or without, stand under the site's query box.
constexpr std::string_view kQueryBox = "<div id=\"search\">";

// GBK: 没有找到从 (…到…的直达列车), 没有找到车次 (…的信息).
constexpr std::string_view kNoTrainsBetween = "\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD\xB4\xD3";
constexpr std::string_view kNoSuchTrain = "\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD\xB3\xB5\xB4\xCE";

const TimetablePageKind<Train> kStationToStation = {
    TimetableKind::StationToStation, stationToStationAddress, "<tr id=\"tr", kQueryBox, kNoTrainsBetween,
    &TimetableLists::trains,         kStationFields};

const TimetablePageKind<Stop> kTrainStops = {
    TimetableKind::ByTrain, trainStopsAddress, "<tr bgcolor=\"#ffffff\" onMouseOver", kQueryBox, kNoSuchTrain,
    &TimetableLists::stops, kStopFields};

}  // namespace

TimetableSiteLinks::TimetableSiteLinks(std::string_view timetableHost)
    : siteLink_(std::string(timetableHost) + "/") {}

const TimetablePageKind<TimetableTrainRow>& stationToStationPage() { return kStationToStation; }

const TimetablePageKind<TimetableStopRow>& trainStopsPage() { return kTrainStops; }

}  // namespace corvaly
