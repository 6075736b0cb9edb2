// SPDX-License-Identifier: GPL-3.0-or-later
// The suggestions for one key release in a full slot (100 names). A query
// that matches nothing converts every name twice, the most work one key
// can cause.

#include <benchmark/benchmark.h>

#include <string>

#include "stations/station_match.h"

namespace {

void BM_Suggestions(benchmark::State& state, std::string query) {
  for (auto _ : state) benchmark::DoNotOptimize(corvaly::stationSuggestions(query));
}
BENCHMARK_CAPTURE(BM_Suggestions, nothing_matches, std::string("zqqq"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Suggestions, beijing, std::string("beijing"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Suggestions, one_letter, std::string("b"))->Unit(benchmark::kMicrosecond);

}  // namespace
