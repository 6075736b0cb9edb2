// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A train's stops as the by-train timetable lists them, read into times that
// count on past midnight, so that the day of each stop is known.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timetable/timetable_records.h"

namespace corvaly {

struct TrainStop {
  std::string station;  // GBK
  // Minutes from 00:00 of the day the train leaves its origin, so a stop on
  // the next day is 1440 or more; -1 where there is none (arrival at the
  // origin, departure at the terminus).
  int arrive = -1;
  int depart = -1;
  int km = 0;  // from the origin
};

// The stops of one by-train result in running order. The page shows times of
// day only: each time earlier than the one before it is on the next day. A
// stop with one time only (the other "----") arrives and leaves then.
// std::nullopt for fewer than two stops, a time or distance that does not
// read, a distance that runs backwards, or a stop without its station.
std::optional<std::vector<TrainStop>> readTrainStops(const std::vector<TimetableStopRow>& rows);

// The day, counted from the origin's, on which the train leaves a stop
// (arrives, at the terminus).
int stopDay(const TrainStop& stop);

// The index of the first stop named `station` (GBK, exact) at or after
// `start`; stops.size() when there is none.
std::size_t findStop(const std::vector<TrainStop>& stops, std::string_view station, std::size_t start = 0);

}  // namespace corvaly
