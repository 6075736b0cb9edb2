// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of one train's chart as the history file holds them, read in
// turns: each read takes only the passes and counts newer than those held.
// The file keeps whole seconds, so the second of the last pass held is read
// again and its rows replaced: passes later in that second are not missed.

#include <string>
#include <vector>

#include "history/history_records.h"
#include "history/seat_chart_data.h"

namespace corvaly {

class HistoryStore;

class SeatChartRows {
 public:
  SeatChartRows(HistoryRoute route, std::string train) : route_(std::move(route)), train_(std::move(train)) {}

  // Throws SqlError; the rows held stay as they were.
  void readNewer(HistoryStore& store);
  SeatChart chart() const { return buildSeatChart(passes_, counts_); }

 private:
  HistoryRoute route_;
  std::string train_;
  std::vector<PassSeen> passes_;       // oldest first
  std::vector<KeptSeatCount> counts_;  // oldest first
};

}  // namespace corvaly
