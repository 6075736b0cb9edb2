// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/change_stations.h"

#include <algorithm>
#include <map>

#include "stations/station_match.h"

namespace corvaly {

namespace {

// GBK: 东, 南, 西, 北.
constexpr std::string_view kQuarters[] = {"\xB6\xAB", "\xC4\xCF", "\xCE\xF7", "\xB1\xB1"};

bool isCity(std::string_view name) {
  if (!isKnownStation(name)) return false;
  return std::any_of(std::begin(kQuarters), std::end(kQuarters), [name](std::string_view quarter) {
    return isKnownStation(std::string(name) += quarter);
  });
}

}  // namespace

std::string stationCity(std::string_view station) {
  // Step by whole characters: a GBK lead byte has its high bit set.
  std::size_t chars = 0;
  // For 上海虹桥, end goes to 2 and then 4, where 上海 is the first name long enough to test; as a city
  // it is returned at once. The shortest match wins because the names only grow.
  for (std::size_t end = 0; end < station.size();) {
    // A lead byte that ends the name counts as one byte, so end cannot pass the size.
    end += static_cast<unsigned char>(station[end]) >= 0x81 && end + 1 < station.size() ? 2 : 1;
    if (++chars >= 2 && isCity(station.substr(0, end))) return std::string(station.substr(0, end));
  }
  return std::string(station);
}

// Equal names need no table lookups; otherwise 上海虹桥 and 上海南 match through 上海.
bool oneCity(std::string_view a, std::string_view b) { return a == b || stationCity(a) == stationCity(b); }

// Finds each train's stretch between the two cities, tallies its inner stops in ranked, then sorts
// and cuts the list.
std::vector<ChangeStation> rankChangeStations(const std::vector<std::vector<TrainStop>>& directTrains,
                                              std::string_view from, std::string_view to, int limit) {
  // Cities are compared, not station names, so a train from 上海南 also counts for a trip from 上海虹桥.
  const std::string fromCity = stationCity(from);
  const std::string toCity = stationCity(to);
  // Each station's city once: the trains share most of their stops.
  std::map<std::string, std::string, std::less<>> cities;
  const auto inCity = [&cities](const TrainStop& stop, const std::string& city) {
    auto known = cities.find(stop.station);
    if (known == cities.end()) known = cities.emplace(stop.station, stationCity(stop.station)).first;
    return known->second == city;
  };
  std::vector<ChangeStation> ranked;
  for (const std::vector<TrainStop>& stops : directTrains) {
    const auto a =
        std::find_if(stops.begin(), stops.end(), [&](const TrainStop& s) { return inCity(s, fromCity); });
    if (a == stops.end()) continue;
    // The search starts after the boarding stop, so a train that runs only from B to A finds no
    // end and is skipped.
    const auto b = std::find_if(a + 1, stops.end(), [&](const TrainStop& s) { return inCity(s, toCity); });
    if (b == stops.end()) continue;
    // With the stops 上海, 上海虹桥, X, Y and then B, the stretch begins at 上海; 上海虹桥 is left out as the
    // same city, and X and Y are counted.
    for (auto stop = a + 1; stop != b; ++stop) {
      if (inCity(*stop, fromCity) || inCity(*stop, toCity)) continue;
      const auto known = std::find_if(ranked.begin(), ranked.end(),
                                      [&](const ChangeStation& c) { return c.station == stop->station; });
      if (known == ranked.end())
        ranked.push_back({stop->station, 1});
      else
        ++known->trains;
    }
  }
  // The sort must be stable to keep equal counts in the order met: X 1, Y 3, Z 1 becomes Y, X, Z.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const ChangeStation& x, const ChangeStation& y) { return x.trains > y.trains; });
  // A negative limit counts as 0, and the min keeps resize from adding empty entries.
  ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(std::max(0, limit))));
  return ranked;
}

}  // namespace corvaly
