/*
 * Turns timetable row texts into records, whole pages into record lists, and records into printed
 * fields or grid cells. The page readers walk the row markers, build a record per row with the
 * extractors and keep it if it has a train number. Nothing is shared between calls, and the field
 * order is fixed by hand in the functions below.
 */
#include "timetable/timetable_records.h"

namespace corvaly {

// The extractors each search the same row text from its start, so the order of these calls does
// not matter.
TimetableTrainRow readRow_SKB_ZZ(std::string_view row, const TimetableSiteLinks& links) {
  TimetableTrainRow r;
  r.trainNo = getZZ_trainNo(row);
  r.startMark = getZZ_startMark(row);
  r.startStation = getZZ_startStation(row, links);
  r.startTime = getZZ_startTime(row);
  r.endStation = getZZ_endStation(row, links);
  r.endTime = getZZ_endTime(row);
  r.distance = getZZ_distance(row);
  r.runTime = getZZ_runTime(row);
  r.hardSeat = getZZ_hardSeat(row);
  r.softSeat = getZZ_softSeat(row);
  r.hardSleeper = getZZ_hardSleeper(row);
  r.softSleeper = getZZ_softSleeper(row);
  return r;
}

// Needs no site links, as the by-train extractors use none.
TimetableStopRow readRow_SKB_CC(std::string_view row) {
  TimetableStopRow r;
  r.trainNo = getCC_trainNo(row);
  r.stopNo = getCC_stopNo(row);
  r.station = getCC_station(row);
  r.arriveTime = getCC_arriveTime(row);
  r.departTime = getCC_departTime(row);
  r.distance = getCC_distance(row);
  r.runTime = getCC_runTime(row);
  r.hardSeat = getCC_hardSeat(row);
  r.softSeat = getCC_softSeat(row);
  r.hardSleeper = getCC_hardSleeper(row);
  r.softSleeper = getCC_softSleeper(row);
  return r;
}

std::vector<TimetableTrainRow> readPage_SKB_ZZ(std::string_view page, std::string_view timetableHost) {
  // Built once here and lent to the row reader for the whole walk.
  const TimetableSiteLinks links(timetableHost);
  std::vector<TimetableTrainRow> records;
  forEachTimetableRow(page, kRowMarker_SKB_ZZ, [&](std::string_view row) {
    TimetableTrainRow r = readRow_SKB_ZZ(row, links);
    // A row without a train number is skipped silently; the other fields may be empty.
    if (!r.trainNo.empty()) records.push_back(std::move(r));
  });
  return records;
}

std::vector<TimetableStopRow> readPage_SKB_CC(std::string_view page) {
  std::vector<TimetableStopRow> records;
  forEachTimetableRow(page, kRowMarker_SKB_CC, [&](std::string_view row) {
    TimetableStopRow r = readRow_SKB_CC(row);
    if (!r.trainNo.empty()) records.push_back(std::move(r));
  });
  return records;
}

// Twelve fields in declaration order, with the start mark on its own.
std::vector<std::string> fieldsOf(const TimetableTrainRow& r) {
  return {r.trainNo,  r.startMark, r.startStation, r.startTime, r.endStation,  r.endTime,
          r.distance, r.runTime,   r.hardSeat,     r.softSeat,  r.hardSleeper, r.softSleeper};
}

std::vector<std::string> fieldsOf(const TimetableStopRow& r) {
  return {r.trainNo, r.stopNo,   r.station,  r.arriveTime,  r.departTime, r.distance,
          r.runTime, r.hardSeat, r.softSeat, r.hardSleeper, r.softSleeper};
}

// Eleven cells: mark and station share one, so "A" and "B" show as "A - B". An empty mark still
// leaves " - B".
std::vector<std::string> gridRow(const TimetableTrainRow& r) {
  return {r.trainNo,    r.startMark + " - " + r.startStation,
          r.startTime,  r.endStation,
          r.endTime,    r.distance,
          r.runTime,    r.hardSeat,
          r.softSeat,   r.hardSleeper,
          r.softSleeper};
}

// No stop fields are joined, so cells and fields are the same.
std::vector<std::string> gridRow(const TimetableStopRow& r) { return fieldsOf(r); }

}  // namespace corvaly
