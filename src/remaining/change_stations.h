// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where to change trains on the way from A to B: the stops the direct trains
// share, and which stations count as one place to change at.

#include <string>
#include <string_view>
#include <vector>

#include "remaining/train_stops.h"

namespace corvaly {

// The city of a station (GBK): the shortest name of two characters or more
// that the station's name starts with and that is a city; the name itself
// when none is. A name is a city when the station table holds it and holds
// it followed by 东, 南, 西 or 北 too, as a place with stations named by
// quarter: 上海虹桥 and 上海南 belong to 上海, 南京南 to 南京.
std::string stationCity(std::string_view station);

// Whether two stations (GBK) are one place to change at.
bool oneCity(std::string_view a, std::string_view b);

struct ChangeStation {
  std::string station;  // GBK
  int trains = 0;       // how many of the direct trains stop there
};

// The stations the direct trains call at between A and B (GBK; a train's
// first stop in A's city and its next in B's), leaving out those in A's or
// B's city: the most trains first, then in the order first met; at most
// `limit`. A train that does not run from A to B adds none.
std::vector<ChangeStation> rankChangeStations(const std::vector<std::vector<TrainStop>>& directTrains,
                                              std::string_view from, std::string_view to, int limit);

}  // namespace corvaly
