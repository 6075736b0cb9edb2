/*
 * Builds the two query addresses and cuts GBK result pages into fields by searching for fixed byte
 * markers, without parsing HTML. An address builder returns an address or a prefixed user message
 * in the same string, so isAddressError has to be asked before the result is fetched. A page is
 * cut to its first row marker, and row texts are then taken by index or one from the other. An
 * extractor gets such a row text, jumps to a landmark near its cell and copies what stands there,
 * so a change in the site's markup shifts its counts.
 */
#include "timetable/timetable_source.h"

#include "core/gbk.h"
#include "fetch/text_cut.h"

namespace corvaly {

namespace {

// GBK "出发站和到达站都不能为空！"
constexpr std::string_view kNoStations =
    "\xB3\xF6\xB7\xA2\xD5\xBE\xBA\xCD\xB5\xBD\xB4\xEF\xD5\xBE\xB6\xBC\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5\xA3"
    "\xA1";
// GBK "您还没有输入要查询的车次！"
constexpr std::string_view kNoTrain =
    "\xC4\xFA\xBB\xB9\xC3\xBB\xD3\xD0\xCA\xE4\xC8\xEB\xD2\xAA\xB2\xE9\xD1\xAF\xB5\xC4\xB3\xB5\xB4\xCE\xA3"
    "\xA1";

// Closes a tag that ends in a quoted attribute, links included, so the cell counts below depend on
// the links in between as well.
constexpr std::string_view kCellOpener = "\">";
constexpr std::string_view kTitleOpener = "title=\"";
constexpr std::string_view kTrainLinkOpener = "<a href=\"resultc.asp?txtCheCi=";
constexpr std::string_view kLinkOpener = "<a href=\"";
constexpr std::string_view kTimeCellOpener = "height=\"18\">";
constexpr std::string_view kCentredCellOpener = "align=\"center\">";
constexpr std::string_view kCellCloser = "</td>";
constexpr std::string_view kLinkCloser = "</a>";
constexpr std::string_view kHotelLinkText = "\xB6\xA9\xBE\xC6\xB5\xEA";  // 订酒店
constexpr std::string_view kBookingLinkEnd = "\xD4\xA4\xB6\xA9</a>";     // 预订</a>
// The landmark for distances, prices and the by-train running time; the first occurrence in the
// row text is used.
constexpr std::string_view kMinuteMark = "\xB7\xD6";                     // 分

// The steps every extractor is made of.
std::string_view cut(std::string_view text, std::string_view mark) { return cutToMark(text, mark); }

// k times: drop through the next `mark` and the one byte after it.
std::string_view skip(std::string_view text, std::string_view mark, int k) {
  // The cell opener is two bytes, so three are dropped per step; a row marker likewise loses the
  // byte behind it.
  return skipMarks(text, mark, k, static_cast<int>(mark.size()));
}

std::string between(std::string_view text, std::string_view start, std::string_view end) {
  return getBetween(text, start, end);
}

// Keeps one double-byte GBK character.
std::string first2(std::string text) { return text.substr(0, 2); }

// The content of the cell after `cells` further cell openers.
std::string cellAfter(std::string_view text, int cells) {
  // With cells = 1 the first opener is passed and the second one's content is returned.
  return between(skip(text, kCellOpener, cells), kCellOpener, kCellCloser);
}

// The by-train page moves its price cells further on for the motor-train
// layout, recognised by the running-time cell.
int priceSkip(std::string_view afterMinute, int usual, int motorTrain) {
  // Reads the cell getCC_runTime returns. One upper-case "D" or "C" in it is enough for the
  // motor-train count.
  const std::string test = cellAfter(afterMinute, 1);
  const bool motor = test.find('D') != std::string::npos || test.find('C') != std::string::npos;
  return motor ? motorTrain : usual;
}

// The mark is cut once and used for both the test and the price, so the two counts share one
// starting point.
std::string ccPrice(std::string_view row, int usual, int motorTrain) {
  const std::string_view afterMinute = cut(row, kMinuteMark);
  return cellAfter(afterMinute, priceSkip(afterMinute, usual, motorTrain));
}

}  // namespace

std::string getURL_SKB_ZZ(std::string_view startStation, std::string_view endStation,
                          std::string_view timetableHost) {
  // Tested before anything is built. A station of blanks is not empty and goes into the address.
  if (startStation.empty() || endStation.empty())
    return std::string(kAddressError) + std::string(kNoStations);
  // The host goes in as given, so it has to come without a scheme or a closing slash; the station
  // names are encoded.
  return "http://" + std::string(timetableHost) +
         "/chaxun/result.asp?txtChuFa=" + percentEncode(startStation) +
         "&txtDaoDa=" + percentEncode(endStation);
}

std::string getURL_SKB_CC(std::string_view trainNo, std::string_view timetableHost) {
  if (trainNo.empty()) return std::string(kAddressError) + std::string(kNoTrain);
  return "http://" + std::string(timetableHost) + "/chaxun/resultc.asp?txtCheCi=" + percentEncode(trainNo);
}

bool isAddressError(std::string_view builderResult) {
  // substr shortens itself to the text's length, so a result shorter than the prefix compares
  // unequal instead of throwing.
  return builderResult.substr(0, kAddressError.size()) == kAddressError;
}

std::string_view cutTimetablePage(std::string_view page, std::string_view rowMarker) {
  return cutToMark(page, rowMarker);
}

int countTimetableRows(std::string_view cutPage, std::string_view rowMarker) {
  return countMarks(cutPage, rowMarker);
}

std::string_view timetableRowText(std::string_view cutPage, std::string_view rowMarker, int index) {
  // Index 0 passes one marker, index 2 passes three. The scan starts at the front of the cut page
  // on each call, which is why nextTimetableRow suits a loop better.
  return skip(cutPage, rowMarker, index + 1);
}

std::string_view nextTimetableRow(std::string_view rowText, std::string_view rowMarker) {
  return skip(rowText, rowMarker, 1);
}

// For the host "example.com" the links are "example.com/" and "xample.com/".
TimetableSiteLinks::TimetableSiteLinks(std::string_view timetableHost)
    : siteLink_(std::string(timetableHost) + "/") {}

std::string getZZ_trainNo(std::string_view row) { return between(row, kTrainLinkOpener, kCellOpener); }

// The title runs to the next `">`, and its first two bytes are kept.
std::string getZZ_startMark(std::string_view row) { return first2(between(row, kTitleOpener, kCellOpener)); }

// Looks for the site link only behind the first title, then takes the link's text.
std::string getZZ_startStation(std::string_view row, const TimetableSiteLinks& links) {
  return between(cut(cut(row, kTitleOpener), links.shortSiteLink()), kCellOpener, kLinkCloser);
}

std::string getZZ_startTime(std::string_view row) {
  return between(cut(row, kTitleOpener), kTimeCellOpener, kCellCloser);
}

// The 4 counts full site links behind the first title; the station is the text after the next tag
// end.
std::string getZZ_endStation(std::string_view row, const TimetableSiteLinks& links) {
  return between(skip(cut(row, kTitleOpener), links.siteLink(), 4), kCellOpener, kLinkCloser);
}

std::string getZZ_endTime(std::string_view row) { return cellAfter(cut(row, kHotelLinkText), 0); }

// Searches for the centred cell by its alignment instead of counting openers.
std::string getZZ_distance(std::string_view row) {
  return between(cut(row, kMinuteMark), kCentredCellOpener, kCellCloser);
}

std::string getZZ_runTime(std::string_view row) { return cellAfter(cut(row, kHotelLinkText), 1); }

// This and the three price fields below pass 1 to 4 openers behind the minute mark.
std::string getZZ_hardSeat(std::string_view row) { return cellAfter(cut(row, kMinuteMark), 1); }

std::string getZZ_softSeat(std::string_view row) { return cellAfter(cut(row, kMinuteMark), 2); }

std::string getZZ_hardSleeper(std::string_view row) { return cellAfter(cut(row, kMinuteMark), 3); }

std::string getZZ_softSleeper(std::string_view row) { return cellAfter(cut(row, kMinuteMark), 4); }

// Counts from inside the row's tag, where the row text begins.
std::string getCC_trainNo(std::string_view row) { return cellAfter(row, 1); }

std::string getCC_stopNo(std::string_view row) { return cellAfter(row, 2); }

std::string getCC_station(std::string_view row) {
  return between(cut(row, kLinkOpener), kCellOpener, kLinkCloser);
}

// The booking link's end is the landmark for three cells in a row: arrival, departure, distance.
std::string getCC_arriveTime(std::string_view row) { return cellAfter(cut(row, kBookingLinkEnd), 0); }

std::string getCC_departTime(std::string_view row) { return cellAfter(cut(row, kBookingLinkEnd), 1); }

std::string getCC_distance(std::string_view row) { return cellAfter(cut(row, kBookingLinkEnd), 2); }

std::string getCC_runTime(std::string_view row) { return cellAfter(cut(row, kMinuteMark), 1); }

std::string getCC_hardSeat(std::string_view row) { return ccPrice(row, 2, 7); }

// For motor trains the soft seat and both sleepers use 8 and return one and the same cell.
std::string getCC_softSeat(std::string_view row) { return ccPrice(row, 3, 8); }

std::string getCC_hardSleeper(std::string_view row) { return ccPrice(row, 4, 8); }

std::string getCC_softSleeper(std::string_view row) { return ccPrice(row, 5, 8); }

}  // namespace corvaly
