// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/longer_ticket_pairs.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace corvaly {

namespace {

// Lists tickets on one train that are near to a wanted trip: wider ones that contain it and, on
// request, shorter ones that end before its last stop. longerPairs builds every candidate by stop
// index, and keepNearest ranks them by extra stops, then by extra distance, and cuts the list.
// Each kind is cut by itself, so up to twice the limit may come back, wider ones first.
void keepNearest(std::vector<LongerPair>& pairs, int limit) {
  std::sort(pairs.begin(), pairs.end(), [](const LongerPair& a, const LongerPair& b) {
    // A later boarding stop, then an earlier stop to leave, breaks the ties.
    return std::tuple(a.extraStops, a.extraKm, b.from, a.to) <
           std::tuple(b.extraStops, b.extraKm, a.from, b.to);
  });
  pairs.resize(std::min(pairs.size(), static_cast<std::size_t>(std::max(0, limit))));
}

}  // namespace

std::vector<LongerPair> longerPairs(const std::vector<TrainStop>& stops, std::string_view from,
                                    std::string_view to, int limit, bool withShorter) {
  const std::size_t a = findStop(stops, from);
  // The end is sought only after the start, so a train that runs the other way gives an empty
  // result, as does an unknown station.
  const std::size_t b = a < stops.size() ? findStop(stops, to, a + 1) : stops.size();
  if (b >= stops.size()) return {};
  const int travelDay = stopDay(stops[a]);
  const auto pair = [&](std::size_t i, std::size_t j, bool shorter) {
    // With a = 2 and b = 5, the wider pair (1, 6) costs 1 + 1 = 2 stops. The shorter pair (1, 4)
    // costs 2 as well, as a stop missed at the end weighs the same as one added.
    const int before = static_cast<int>(a - i);
    const int after = shorter ? static_cast<int>(b - j) : static_cast<int>(j - b);
    const int km = (stops[a].km - stops[i].km) + std::abs(stops[j].km - stops[b].km);
    // The last value is the boarding day against the travel day: boarding on day 1 for a trip that
    // starts on day 2 gives -1.
    return LongerPair{i, j, before + after, km, shorter, stopDay(stops[i]) - travelDay};
  };
  std::vector<LongerPair> wider;
  // The pair (a, b) is the wanted trip itself and is left out.
  for (std::size_t i = 0; i <= a; ++i)
    for (std::size_t j = b; j < stops.size(); ++j)
      if (i != a || j != b) wider.push_back(pair(i, j, false));
  keepNearest(wider, limit);
  if (withShorter) {
    std::vector<LongerPair> shorter;
    // Leaving must come after a and before b, so neighbouring stops have no shorter pair.
    for (std::size_t i = 0; i <= a; ++i)
      for (std::size_t j = a + 1; j < b; ++j) shorter.push_back(pair(i, j, true));
    keepNearest(shorter, limit);
    wider.insert(wider.end(), shorter.begin(), shorter.end());
  }
  return wider;
}

}  // namespace corvaly
