// SPDX-License-Identifier: GPL-3.0-or-later
// A whole remaining-ticket query against the stand-in site at 300 ms per
// answer: the first page, then its five further pages at once (a query
// fetches up to six at a time). Fetched one after another the six pages would
// take 1.8 s; in parallel about two answers' time, and it must stay under
// 2.3 answers' time (690 ms).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "core/gbk.h"
#include "demo_site_server.h"
#include "fetch/http_fetch.h"
#include "pages/demo_sites.h"
#include "remaining/remaining_collector.h"
#include "remaining/remaining_source.h"

namespace {

using namespace corvaly;

constexpr int kLatencyMs = 300;

void BM_RemainingSixPageQuery(benchmark::State& state) {
  const CurlGlobal curl;  // before the site's and the query's threads
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "remaining_parallel_bench";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
  }
  bench::DemoSiteServer site(demo::registerRemainingSite, demo::DemoOptions{kLatencyMs, ""});
  const auto shared = std::make_shared<RemainingQueryState>(std::make_shared<SharedState>());
  const std::string address =
      buildRemainingUrl(site.host, utf8ToGbk("北京"), utf8ToGbk("上海"), "2011-01-20", "");
  int pages = 0;
  int rows = 0;
  for (auto _ : state) {
    const RemainingQueryProgress progress = runRemainingQuery(site.host, shared, address);
    if (progress.failed()) state.SkipWithError("a page failed");
    rows = progress.rows();
    pages = shared->pageCount;
  }
  QCoreApplication::processEvents();  // lets the finished workers go
  if (pages != 6) state.SkipWithError("the route does not span six pages");
  state.counters["pages"] = pages;
  state.counters["rows"] = rows;
  state.counters["latency_ms"] = kLatencyMs;
}
BENCHMARK(BM_RemainingSixPageQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
