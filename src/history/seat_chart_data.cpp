// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/seat_chart_data.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "watch/seat_watch_rules.h"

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
  if (!isNumber(count)) return 0;
  double value = 0;
  for (char c : count) value = value * 10 + (c - '0');
  return value;
}

SeatChart buildSeatChart(const std::vector<PassSeen>& passes, const std::vector<KeptSeatCount>& counts) {
  SeatChart chart;
  double highest = 0;
  for (const KeptSeatCount& c : counts) highest = std::max(highest, seatChartValue(c.count, 0));
  chart.plentyLevel = std::max(10.0, std::ceil(highest * 1.2));
  chart.top = chart.plentyLevel * 1.1;
  if (!passes.empty()) {
    chart.firstMs = passes.front().timeMs;
    chart.lastMs = passes.back().timeMs;
  }

  const std::int64_t holdMs = longestHoldMs(passes);
  // Each class's counts, sorted out in one walk.
  std::vector<const KeptSeatCount*> byClass[kSeatClassCount];
  for (const KeptSeatCount& c : counts)
    if (const std::optional<int> at = seatClassIndex(c.seatClass)) byClass[*at].push_back(&c);
  for (int at = 0; at < kSeatClassCount; ++at) {
    const SeatClass& seat = kSeatClasses[at];
    SeatChartLine line{seat.name, {}};
    const std::vector<const KeptSeatCount*>& mine = byClass[at];
    std::size_t next = 0;
    const KeptSeatCount* current = nullptr;
    // The current count's value and whether it is sold, read once for every pass it stands for.
    double value = 0;
    bool currentSells = false;
    bool sells = false;
    bool inRun = false;
    std::int64_t previousMs = 0;
    for (const PassSeen& pass : passes) {
      if (inRun && pass.timeMs - previousMs > holdMs) inRun = false;
      previousMs = pass.timeMs;
      bool hit = false;
      const KeptSeatCount* before = current;
      while (next < mine.size() && mine[next]->timeMs <= pass.timeMs) {
        current = mine[next++];
        hit = hit || (current->hit && current->timeMs == pass.timeMs);
      }
      if (current != before) {
        value = seatChartValue(current->count, chart.plentyLevel);
        currentSells = current->count != "--" && !current->count.empty();
      }
      if (!pass.trainListed || !current) {
        inRun = false;
        continue;
      }
      if (!inRun) {
        // A run is as long as the passes left at most, and mostly is.
        line.runs.emplace_back().reserve(static_cast<std::size_t>(&passes.back() - &pass) + 1);
      }
      inRun = true;
      sells = sells || currentSells;
      line.runs.back().push_back({pass.timeMs, value, current->count, hit});
    }
    for (auto& run : line.runs) run.shrink_to_fit();
    if (sells) chart.lines.push_back(std::move(line));
  }
  return chart;
}

}  // namespace corvaly
