// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One train's seat counts over time as a chart draws them: a line per seat
// class, broken where a pass did not list the train, and where passes
// paused for more than three times their usual spacing.
// 有 stands above the highest count, 无 and -- at zero.

#include <cstdint>
#include <string>
#include <vector>

#include "history/history_records.h"

namespace corvaly {

struct SeatChartPoint {
  std::int64_t timeMs = 0;
  double value = 0;
  std::string text;  // the count as shown (UTF-8)
  bool hit = false;
};

struct SeatChartLine {
  std::string seatClass;
  // Runs of passes that listed the train; between two runs the chart has a gap.
  std::vector<std::vector<SeatChartPoint>> runs;
};

struct SeatChart {
  std::vector<SeatChartLine> lines;  // classes the train sells, in grid order
  double plentyLevel = 10;           // where 有 is drawn, above every count
  double top = 10;                   // the value axis ends here
  std::int64_t firstMs = 0, lastMs = 0;
  bool empty() const { return lines.empty(); }
};

// The value a count is drawn at: a number as it is, 有 at plentyLevel,
// everything else (无, --, empty) at zero.
double seatChartValue(const std::string& count, double plentyLevel);

// Passes and kept counts of one train, oldest first, as the history gives them.
SeatChart buildSeatChart(const std::vector<PassSeen>& passes, const std::vector<KeptSeatCount>& counts);

}  // namespace corvaly
