// SPDX-License-Identifier: GPL-3.0-or-later
// getPinyin over every built-in station name, as the suggestions and the
// request addresses call it.

#include <benchmark/benchmark.h>

#include <vector>

#include "stations/pinyin.h"
#include "stations/station_match.h"

namespace {

std::vector<std::string_view> allStationNames() {
  std::vector<std::string_view> names;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::vector<std::string_view> slot = corvaly::slotNames(letter);
    names.insert(names.end(), slot.begin(), slot.end());
  }
  return names;
}

// One iteration converts one name.
void BM_StationName(benchmark::State& state) {
  const std::vector<std::string_view> names = allStationNames();
  const int flags = static_cast<int>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvaly::getPinyin(names[i], flags, 255));
    if (++i == names.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StationName)->Arg(1)->Arg(2);

}  // namespace
