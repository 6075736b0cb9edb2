// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/train_stops.h"

#include <charconv>

#include "watch/seat_watch_rules.h"

namespace corvaly {

namespace {

// "08:05" as minutes of the day; -1 for "----" (no time), -2 for anything else.
int readClock(const std::string& text) {
  if (text.empty() || text.find_first_not_of('-') == std::string::npos) return -1;
  return readClockTime(text).value_or(-2);
}

// The whole text has to be one number: from_chars stops at the first non-digit, so "120" reads as
// 120, while "120km" leaves end short of the text's end and fails. Empty text fails too, through
// the error code.
std::optional<int> readKm(const std::string& text) {
  int km = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), km);
  if (error != std::errc() || end != text.data() + text.size() || km < 0) return std::nullopt;
  return km;
}

}  // namespace

std::optional<std::vector<TrainStop>> readTrainStops(const std::vector<TimetableStopRow>& rows) {
  if (rows.size() < 2) return std::nullopt;
  std::vector<TrainStop> stops;
  int last = 0;  // the latest moment so far, in minutes from the origin's day
  // Places a time of day at or after `last` and moves `last` there. With last = 1430 (23:50) and
  // clock = 5 (00:05), 0 + 5 is earlier, so the result is 1445. An equal time stays on the same
  // day.
  const auto onward = [&last](int clock) {
    int at = last - last % 1440 + clock;
    if (at < last) at += 1440;
    last = at;
    return at;
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TimetableStopRow& row = rows[i];
    int arrive = readClock(row.arriveTime);
    int depart = readClock(row.departTime);
    const std::optional<int> km = readKm(row.distance);
    if (row.station.empty() || arrive == -2 || depart == -2 || !km) return std::nullopt;
    if (!stops.empty() && *km < stops.back().km) return std::nullopt;
    const bool origin = i == 0;
    const bool terminus = i + 1 == rows.size();
    // Cleared before the gaps are filled below, so an origin with only an arrival time is refused
    // instead of leaving at that time.
    if (origin) arrive = -1;
    if (terminus) depart = -1;
    if (!origin && arrive < 0) arrive = depart;
    if (!terminus && depart < 0) depart = arrive;
    if ((!origin && arrive < 0) || (!terminus && depart < 0)) return std::nullopt;
    if (origin) last = depart;
    TrainStop stop{row.station, -1, -1, *km};
    if (!origin) stop.arrive = onward(arrive);
    if (!terminus) stop.depart = onward(depart);
    stops.push_back(std::move(stop));
  }
  return stops;
}

// The departure decides, so a stop from 23:58 to 00:03 counts as the later day: 1443 / 1440 = 1.
int stopDay(const TrainStop& stop) { return (stop.depart >= 0 ? stop.depart : stop.arrive) / 1440; }

std::size_t findStop(const std::vector<TrainStop>& stops, std::string_view station, std::size_t start) {
  for (std::size_t i = start; i < stops.size(); ++i)
    if (stops[i].station == station) return i;
  return stops.size();
}

}  // namespace corvaly
