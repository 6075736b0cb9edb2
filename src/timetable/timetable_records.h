#pragma once
// The records of the timetable window's two result lists, how a row of a page
// becomes a record, and the grid columns a record shows in. The window and
// corvaly-cli read the lists through the same functions.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "timetable/timetable_source.h"

namespace corvaly {

// One train of a station-to-station result; GBK texts as cut from the page.
struct TimetableTrainRow {
  std::string trainNo;
  std::string startMark;  // first character of the row's first title
  std::string startStation;
  std::string startTime;
  std::string endStation;
  std::string endTime;
  std::string distance;
  std::string runTime;
  std::string hardSeat;
  std::string softSeat;
  std::string hardSleeper;  // upper/middle/lower
  std::string softSleeper;  // upper/lower
};

// One stop of a train.
struct TimetableStopRow {
  std::string trainNo;
  std::string stopNo;
  std::string station;
  std::string arriveTime;
  std::string departTime;
  std::string distance;
  std::string runTime;
  std::string hardSeat;
  std::string softSeat;
  std::string hardSleeper;
  std::string softSleeper;
};

// Both lists of one timetable window, in page order. Guarded by the shared
// listLock; held by the window and by its running workers, so rows that a
// worker cuts after the window closed go with the lists.
struct TimetableLists {
  std::vector<TimetableTrainRow> zzList;
  std::vector<TimetableStopRow> ccList;
};

inline constexpr std::array<const char*, 12> kFieldNames_SKB_ZZ = {
    "trainNo",  "startMark", "startStation", "startTime", "endStation",  "endTime",
    "distance", "runTime",   "hardSeat",     "softSeat",  "hardSleeper", "softSleeper"};
inline constexpr std::array<const char*, 11> kFieldNames_SKB_CC = {
    "trainNo", "stopNo",   "station",  "arriveTime",  "departTime", "distance",
    "runTime", "hardSeat", "softSeat", "hardSleeper", "softSleeper"};

// Every field cut from one row text, in field order.
TimetableTrainRow readRow_SKB_ZZ(std::string_view row, const TimetableSiteLinks& links);
TimetableStopRow readRow_SKB_CC(std::string_view row);

// The kept records of a whole page: rows without a train number are dropped.
std::vector<TimetableTrainRow> readPage_SKB_ZZ(std::string_view page, std::string_view timetableHost);
std::vector<TimetableStopRow> readPage_SKB_CC(std::string_view page);

// The fields in record order.
std::vector<std::string> fieldsOf(const TimetableTrainRow& record);
std::vector<std::string> fieldsOf(const TimetableStopRow& record);

// The eleven grid columns: station-to-station rows show startMark, " - " and
// startStation in one column; by-train rows show their fields as they are.
inline constexpr int kTimetableGridColumns = 11;
std::vector<std::string> gridRow(const TimetableTrainRow& record);
std::vector<std::string> gridRow(const TimetableStopRow& record);

}  // namespace corvaly
