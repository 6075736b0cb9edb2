// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the watch list file at sizes from a traveller's few watches to a
// list of 200,000 made by a script: the time per watch must stay flat, each
// watch read once and its name looked up once.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "watch/watch_store.h"

namespace corvaly {
namespace {

const Clock kClock(QDateTime(QDate(2026, 12, 20), QTime(8, 0)));

void readList(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("watches.json"));
  QByteArray text = R"({"version": 1, "watches": [)";
  for (std::int64_t i = 0; i < state.range(0); ++i)
    text += QByteArray(i ? "," : "") + R"({"name": "w)" + QByteArray::number(i) +
            R"(", "from": "北京", "to": "上海", "dates": ["2026-12-24"], "seats": ["硬卧"]})";
  text += "]}";
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
    state.SkipWithError("cannot write the list");
    return;
  }
  file.close();
  const WatchStore store(path, kClock);
  for (auto _ : state) {
    const WatchFileRead read = store.read();
    if (read.fault || static_cast<std::int64_t>(read.watches.size()) != state.range(0))
      state.SkipWithError("the list did not read");
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readList)->RangeMultiplier(10)->Range(20, 200'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvaly
