// SPDX-License-Identifier: GPL-3.0-or-later
// One step of the scheduler of automatic fetching with N seat watches waiting
// for their turn at one site, beside the three resale boards at sites of
// their own: each step grants the turns that are due and tells every other
// waiting pass what it waits for. The cost should grow at most linearly in N.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "fetch/fetch_scheduler.h"

namespace {

using namespace corvaly;

const std::string kRemaining = "http://127.0.0.1:17811/beijing-shanghai.html?page=";
const std::string kBoards[] = {"http://127.0.0.1:17813/huochepiao/", "http://127.0.0.1:17814/piao/",
                               "http://127.0.0.1:17815/search.asp"};

void BM_SchedulerStep(benchmark::State& state) {
  Clock clock(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
  FetchScheduler scheduler(20, std::nullopt, clock);
  int waits = 0;
  // A granted pass asks again at once, so that N always wait.
  std::function<void(const std::string&)> ask = [&](const std::string& address) {
    scheduler.waitForTurn(
        address, [&, address](PacedFetch) { ask(address); }, [&](const PaceWait&) { ++waits; });
  };
  for (int i = 0; i < state.range(0); ++i) ask(kRemaining);
  for (const std::string& board : kBoards) ask(board);
  for (auto _ : state) {
    clock.advance(3000);  // one turn per site falls due
    scheduler.step();
  }
  state.SetComplexityN(state.range(0));
  benchmark::DoNotOptimize(waits);
}
BENCHMARK(BM_SchedulerStep)->RangeMultiplier(10)->Range(10, 10000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace

// The scheduler wakes itself by a timer, which wants an application object.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
