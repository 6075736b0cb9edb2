#pragma once
// The timetable site: the two query addresses, how a result page is cut into
// rows, and one extractor per record field. Everything is GBK bytes and pure:
// the functions share no state and run on any thread.

#include <string>
#include <string_view>

#include "fetch/row_walk.h"

namespace corvaly {

// Results of the address builders that begin with this are messages for the
// user, not addresses.
inline constexpr std::string_view kAddressError = "error:";

// Departure and arrival station as typed (GBK); an empty one (no trimming)
// gives "error:出发站和到达站都不能为空！".
std::string getURL_SKB_ZZ(std::string_view startStation, std::string_view endStation,
                          std::string_view timetableHost);

// Train number as typed (GBK); an empty one gives "error:您还没有输入要查询的车次！".
std::string getURL_SKB_CC(std::string_view trainNo, std::string_view timetableHost);

bool isAddressError(std::string_view builderResult);

// Each row of a page begins with its page kind's row marker.
inline constexpr std::string_view kRowMarker_SKB_ZZ = "<tr id=\"tr";
inline constexpr std::string_view kRowMarker_SKB_CC = "<tr bgcolor=\"#ffffff\" onMouseOver";

// The page from its first row marker on (the whole page without one).
std::string_view cutTimetablePage(std::string_view page, std::string_view rowMarker);

// Rows of a cut page, at most 100.
int countTimetableRows(std::string_view cutPage, std::string_view rowMarker);

// Row i's text: the cut page after i + 1 row markers, each taken with the one
// byte after it. It runs to the end of the page, later rows included.
std::string_view timetableRowText(std::string_view cutPage, std::string_view rowMarker, int index);

// Row i + 1's text from row i's: the same bytes as timetableRowText, without
// scanning the page from its start again.
std::string_view nextTimetableRow(std::string_view rowText, std::string_view rowMarker);

// Calls fn(rowText) for rows 0 .. count - 1 of a fetched page, walking the
// page once.
template <typename Fn>
void forEachTimetableRow(std::string_view page, std::string_view rowMarker, Fn&& fn) {
  RowWalk walk(page, rowMarker, static_cast<int>(rowMarker.size()));
  for (int i = 0; i < walk.count(); ++i) fn(walk.next());
}

// The two markers that name the site itself: its host followed by "/", and
// that without its first byte. Built once per page.
class TimetableSiteLinks {
 public:
  explicit TimetableSiteLinks(std::string_view timetableHost);
  std::string_view siteLink() const { return siteLink_; }
  std::string_view shortSiteLink() const { return std::string_view(siteLink_).substr(1); }

 private:
  std::string siteLink_;
};

// Station-to-station row fields. They never fail: a missing marker gives an
// empty field or a field of a later row.
std::string getZZ_trainNo(std::string_view row);
std::string getZZ_startMark(std::string_view row);
std::string getZZ_startStation(std::string_view row, const TimetableSiteLinks& links);
std::string getZZ_startTime(std::string_view row);
std::string getZZ_endStation(std::string_view row, const TimetableSiteLinks& links);
std::string getZZ_endTime(std::string_view row);
std::string getZZ_distance(std::string_view row);
std::string getZZ_runTime(std::string_view row);
std::string getZZ_hardSeat(std::string_view row);
std::string getZZ_softSeat(std::string_view row);
std::string getZZ_hardSleeper(std::string_view row);
std::string getZZ_softSleeper(std::string_view row);

// By-train stop row fields.
std::string getCC_trainNo(std::string_view row);
std::string getCC_stopNo(std::string_view row);
std::string getCC_station(std::string_view row);
std::string getCC_arriveTime(std::string_view row);
std::string getCC_departTime(std::string_view row);
std::string getCC_distance(std::string_view row);
std::string getCC_runTime(std::string_view row);
// The price cells stand further on in a row whose running-time cell holds an
// upper-case "D" or "C".
std::string getCC_hardSeat(std::string_view row);
std::string getCC_softSeat(std::string_view row);
std::string getCC_hardSleeper(std::string_view row);
std::string getCC_softSleeper(std::string_view row);

}  // namespace corvaly
