// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/seat_chart_data.h"

#include <algorithm>
#include <cmath>

#include "remaining/seat_watch_rules.h"

namespace corvaly {

namespace {

// Turns one train's recorded passes and counts into lines ready to draw. The value scale is fixed
// first, from the highest numeric count, because 有 is placed relative to it. Then the passes are
// walked once per seat class beside a cursor over that class's counts, so each point carries the
// latest count known by the time of its pass. The cursor never moves back, so both inputs must run
// from oldest to newest.
constexpr const char* kPlenty = "有";

// Passes further apart than this many times their usual spacing leave a
// gap: what the counts did in between was not fetched.
constexpr std::int64_t kPauseFactor = 3;

std::int64_t longestHoldMs(const std::vector<PassSeen>& passes) {
  std::vector<std::int64_t> spacings;
  for (std::size_t i = 1; i < passes.size(); ++i) spacings.push_back(passes[i].timeMs - passes[i - 1].timeMs);
  if (spacings.empty()) return 0;
  // Takes the median, so a few long pauses do not stretch what counts as usual. Spacings of 60000,
  // 60000 and 600000 ms give 60000 and a limit of 180000, and the third spacing breaks the run.
  std::nth_element(spacings.begin(), spacings.begin() + static_cast<std::ptrdiff_t>(spacings.size() / 2), spacings.end());
  return kPauseFactor * std::max<std::int64_t>(1000, spacings[spacings.size() / 2]);
}

bool isNumber(const std::string& text) {
  // The limit of six digits keeps std::stod far from its range errors.
  return !text.empty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

double seatChartValue(const std::string& count, double plentyLevel) {
  if (count == kPlenty) return plentyLevel;
  return isNumber(count) ? std::stod(count) : 0;
}

SeatChart buildSeatChart(const std::vector<PassSeen>& passes, const std::vector<KeptSeatCount>& counts) {
  SeatChart chart;
  double highest = 0;
  // A plenty level of 0 keeps 有 from raising the highest number.
  for (const KeptSeatCount& c : counts) highest = std::max(highest, seatChartValue(c.count, 0));
  // A highest count of 21 gives 25.2, rounded up to 26, and a top of 28.6. Without numeric counts
  // the level is 10 and the top 11.
  chart.plentyLevel = std::max(10.0, std::ceil(highest * 1.2));
  chart.top = chart.plentyLevel * 1.1;
  if (!passes.empty()) {
    chart.firstMs = passes.front().timeMs;
    chart.lastMs = passes.back().timeMs;
  }

  const std::int64_t holdMs = longestHoldMs(passes);
  for (const SeatClass& seat : kSeatClasses) {
    SeatChartLine line{seat.name, {}};
    std::vector<const KeptSeatCount*> mine;
    for (const KeptSeatCount& c : counts)
      if (c.seatClass == seat.name) mine.push_back(&c);
    std::size_t next = 0;
    const KeptSeatCount* current = nullptr;
    bool sells = false;
    bool inRun = false;
    std::int64_t previousMs = 0;
    for (const PassSeen& pass : passes) {
      if (inRun && pass.timeMs - previousMs > holdMs) inRun = false;
      previousMs = pass.timeMs;
      bool hit = false;
      while (next < mine.size() && mine[next]->timeMs <= pass.timeMs) {
        current = mine[next++];
        // A count carried on to later passes is not marked again: the hit belongs to the pass with
        // exactly its time.
        hit = hit || (current->hit && current->timeMs == pass.timeMs);
      }
      if (!pass.trainListed || !current) {
        inRun = false;
        continue;
      }
      if (!inRun) line.runs.emplace_back();
      inRun = true;
      sells = sells || (current->count != "--" && !current->count.empty());
      line.runs.back().push_back(
          {pass.timeMs, seatChartValue(current->count, chart.plentyLevel), current->count, hit});
    }
    // A class whose drawn counts were all "--" or empty gets no line.
    if (sells) chart.lines.push_back(std::move(line));
  }
  return chart;
}

}  // namespace corvaly
