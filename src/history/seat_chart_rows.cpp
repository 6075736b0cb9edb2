// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/seat_chart_rows.h"

#include <algorithm>
#include <limits>

#include "history/history_store.h"

namespace corvaly {

namespace {

// The start of the second `ms` falls in.
std::int64_t secondStart(std::int64_t ms) { return ms - ((ms % 1000) + 1000) % 1000; }

// Drops the rows from `since` on and appends `newer`, which starts there.
template <typename Row>
void replaceFrom(std::vector<Row>& held, std::int64_t since, std::vector<Row> newer) {
  held.erase(std::find_if(held.begin(), held.end(), [&](const Row& row) { return row.timeMs >= since; }),
             held.end());
  held.insert(held.end(), std::make_move_iterator(newer.begin()), std::make_move_iterator(newer.end()));
}

}  // namespace

void SeatChartRows::readNewer(HistoryStore& store) {
  const std::int64_t since =
      passes_.empty() ? std::numeric_limits<std::int64_t>::min() : secondStart(passes_.back().timeMs);
  std::vector<PassSeen> passes = store.passes(route_, train_, since);
  std::vector<KeptSeatCount> counts = store.seatCounts(route_, train_, "", since);
  replaceFrom(passes_, since, std::move(passes));
  replaceFrom(counts_, since, std::move(counts));
}

}  // namespace corvaly
