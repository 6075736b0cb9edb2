// SPDX-License-Identifier: GPL-3.0-or-later
// A longer-ticket search (G103 天津南→南京南, sold out there) and a transfer
// search (北京→上海, the places to change found from the direct trains)
// against the demo sites at the default pace of 20 requests per site and
// minute: the requests each site got, the wall time, and the queries asked
// per useful result (a pair of the train with seats, a plan).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>

#include "core/gbk.h"
#include "core/settings.h"
#include "demo_site_server.h"
#include "fetch/http_fetch.h"
#include "pages/demo_sites.h"
#include "remaining/longer_ticket_search.h"
#include "remaining/remaining_filter.h"
#include "remaining/transfer_search.h"

namespace {

using namespace corvaly;

void ensureApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "search_pace_bench";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

template <typename Search>
void runToEnd(Search& search) {
  QEventLoop loop;
  QObject::connect(&search, &Search::finished, &loop, &QEventLoop::quit);
  search.start();
  loop.exec();
}

struct Sites {
  bench::DemoSiteServer remaining{demo::registerRemainingSite, {}};
  bench::DemoSiteServer timetable{demo::registerTimetableSite, {}};
  const Clock clock;
  FetchScheduler scheduler{Settings::kDefaultMaxRequestsPerMinute, std::nullopt, clock};
  SharedStatePtr shared = std::make_shared<SharedState>();

  PacedQuerySites paced() {
    return {remaining.host, timetable.host, {}, shared, &scheduler, std::make_shared<TrainStopsBook>()};
  }
  void count(benchmark::State& state, int useful) {
    finishLeaving(*shared->leaving, std::chrono::seconds(5));
    const int requests = remaining.requests + timetable.requests;
    state.counters["remaining_requests"] = remaining.requests.load();
    state.counters["timetable_requests"] = timetable.requests.load();
    state.counters["useful_results"] = useful;
    state.counters["queries_per_useful"] = useful ? static_cast<double>(requests) / useful : 0;
  }
};

void BM_LongerTicketSearch(benchmark::State& state) {
  const CurlGlobal curl;
  ensureApp();
  Sites sites;
  int useful = 0;
  for (auto _ : state) {
    LongerTicketSearch search({utf8ToGbk("天津南"), utf8ToGbk("南京南"), "2026-12-14", "G103",
                               Settings::kDefaultLongerPairs, false},
                              sites.paced());
    runToEnd(search);
    for (const LongerTicketResult& r : search.results()) useful += r.row && offersSeats(*r.row, 1);
  }
  sites.count(state, useful);
}
BENCHMARK(BM_LongerTicketSearch)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_TransferSearch(benchmark::State& state) {
  const CurlGlobal curl;
  ensureApp();
  Sites sites;
  int useful = 0;
  for (auto _ : state) {
    TransferSearch search({utf8ToGbk("北京"), utf8ToGbk("上海"), "2026-12-14", {}, {}, 10}, sites.paced());
    runToEnd(search);
    useful = static_cast<int>(search.plans().size());
    if (!search.failures().empty()) state.SkipWithError("a query failed");
  }
  sites.count(state, useful);
}
BENCHMARK(BM_TransferSearch)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
