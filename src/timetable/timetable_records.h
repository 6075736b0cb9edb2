// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of the timetable window's two result lists. The window and
// corvaly-cli read them through the page kinds' field tables.

#include <string>
#include <vector>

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
  std::vector<TimetableTrainRow> trains;  // of the station-to-station query
  std::vector<TimetableStopRow> stops;    // of the by-train query
};

}  // namespace corvaly
