// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Buying longer to ride shorter: when a train's tickets for A→B are gone,
// the same train may still sell from a stop before A, or to a stop after B.
// These are the pairs worth asking for, nearest first.

#include <cstddef>
#include <string_view>
#include <vector>

#include "remaining/train_stops.h"

namespace corvaly {

struct LongerPair {
  std::size_t from = 0;  // stop indexes of the ticket to buy
  std::size_t to = 0;
  int extraStops = 0;  // stops before A, plus stops past B (or short of B)
  int extraKm = 0;     // likewise in distance
  // Ends before B: the traveller pays the rest on board (需上车补票).
  bool shorter = false;
  // The ticket's day less the travel day (the day the train leaves A): -1
  // when the train leaves the ticket's first stop before midnight and A after.
  int dayShift = 0;
};

// The pairs A′→B′ around the ride from → to (GBK station names, exact, as the
// train lists them) with A′ at A or before and B′ at B or after, the ride
// itself left out: fewest extra stops first, then least extra distance, then
// the later boarding stop; at most `limit`. With `withShorter`, after them at
// most `limit` pairs from A′ to a stop between A and B, nearest to B first.
// Empty when the train does not run from A to B.
std::vector<LongerPair> longerPairs(const std::vector<TrainStop>& stops, std::string_view from,
                                    std::string_view to, int limit, bool withShorter = false);

}  // namespace corvaly
