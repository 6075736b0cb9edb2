// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "fetch/fetch_scheduler.h"
#include "remaining/remaining_filter.h"
#include "support/qt_wait.h"
#include "support/remaining_test_site.h"
#include "watch/seat_watch.h"

namespace corvaly {
namespace {

demo::RemainingRow trainRow() {
  return {"08:30", "12:40", "北京",  "上海",     "K101",       "空调快速",
          "北京",  "上海",  "bj-sh", "1463公里", "10小时10分", {"12", "0", "5", "", "有"}};
}

SeatWatchJob jobFor(const test::RemainingTestSite& site, const std::string& route, FetchScheduler& scheduler) {
  SeatWatchJob job;
  job.hostName = site.host();
  job.address = site.address(route);
  job.date = "2011-01-20";
  job.limits.connectTimeoutSeconds = 2;
  job.shared = std::make_shared<SharedState>();
  job.scope = {{}, {2}, {}, std::string(kInitialClassFilter)};
  job.intervalSeconds = 15;
  job.scheduler = &scheduler;
  return job;
}

struct Watched {
  std::unique_ptr<SeatWatch> watch;
  std::vector<bool> passes;
  std::vector<PaceWait> waits;
};

std::unique_ptr<Watched> startWatch(SeatWatchJob job, const Clock& clock) {
  auto w = std::make_unique<Watched>();
  w->watch = std::make_unique<SeatWatch>(std::move(job), clock, [] { return 0.0; });
  QObject::connect(w->watch.get(), &SeatWatch::passEnded, [p = w.get()](bool ok, const QString&) {
    p->passes.push_back(ok);
  });
  QObject::connect(w->watch.get(), &SeatWatch::waitChanged,
                   [p = w.get()](const PaceWait& wait) { p->waits.push_back(wait); });
  w->watch->start();
  return w;
}

// Lets the scheduler and the workers run a little, so that a request that
// should not go would have gone; a watch waiting for a sale opening looks
// at the clock again within a second.
void settle(int ms = 300) {
  test::waitUntil([] { return false; }, ms);
}

// 2027-01-20 goes on sale 14 days before, at 15:00 in Beijing.
const QDateTime kOpening = railwayTime(QDate(2027, 1, 6), QTime(15, 0));

SeatWatchJob saleJob(const test::RemainingTestSite& site, const std::string& route,
                     FetchScheduler& scheduler) {
  SeatWatchJob job = jobFor(site, route, scheduler);
  job.date = "2027-01-20";
  job.intervalSeconds = 60;
  job.saleMinutes = 15 * 60;
  job.presaleDays = 15;
  job.saleBurstMinutes = 10;
  return job;
}

TEST(SeatWatchPacing, ARefusalHoldsEveryWatchOfTheHostUntilTheCoolDownEnds) {
  test::ensureApp();
  test::RemainingTestSite site({{"refused", {{{trainRow()}}, 1, false, 0, 429}}, {"open", {{{trainRow()}}}}});
  Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
  FetchScheduler scheduler(20, std::nullopt, clock);
  std::vector<QDateTime> began;
  QObject::connect(&scheduler, &FetchScheduler::coolDownBegan,
                   [&](const QString&, int status, const QDateTime& until) {
                     EXPECT_EQ(status, 429);
                     began.push_back(until);
                   });

  const auto refused = startWatch(jobFor(site, "refused", scheduler), clock);
  ASSERT_TRUE(test::waitUntil([&] { return !refused->passes.empty(); }));
  const QDateTime until = clock.now().addSecs(60);
  EXPECT_EQ(began, std::vector<QDateTime>{until});
  // Its back-off (30 s) ends within the cool-down: the next pass is due at its end.
  EXPECT_EQ(refused->watch->nextPassAt(), until);

  clock.advance(30'000);  // past the budget's spacing, not past the cool-down
  const auto open = startWatch(jobFor(site, "open", scheduler), clock);
  ASSERT_TRUE(test::waitUntil([&] { return !open->waits.empty(); }));
  EXPECT_EQ(open->watch->wait(), (PaceWait{PaceWaitKind::CoolDown, until, 429}));
  settle();
  EXPECT_EQ(site.served("open"), 0);

  clock.advance(30'000);
  scheduler.step();
  ASSERT_TRUE(test::waitUntil([&] { return !open->passes.empty(); }));
  EXPECT_EQ(open->passes, std::vector<bool>{true});
  EXPECT_EQ(open->watch->wait(), PaceWait{});
  // The page that came ended the refusals: the next one cools for a minute again.
  EXPECT_TRUE(scheduler.coolDowns().empty());
  EXPECT_EQ(site.served("refused"), 1);
}

TEST(SeatWatchPacing, AWatchWaitsForTheBudgetAndAUserQueryCounts) {
  test::ensureApp();
  test::RemainingTestSite site({{"a", {{{trainRow()}}}}, {"b", {{{trainRow()}}}}});
  Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
  FetchScheduler scheduler(2, std::nullopt, clock);  // one every 30 s
  const auto first = startWatch(jobFor(site, "a", scheduler), clock);
  ASSERT_TRUE(test::waitUntil([&] { return !first->passes.empty(); }));

  const auto second = startWatch(jobFor(site, "b", scheduler), clock);
  ASSERT_TRUE(test::waitUntil([&] { return !second->waits.empty(); }));
  EXPECT_EQ(second->watch->wait().kind, PaceWaitKind::Budget);
  // A query the user starts goes regardless, and moves the turn back.
  clock.advance(29'000);
  scheduler.sent(site.host());
  clock.advance(1'000);
  scheduler.step();
  settle();
  EXPECT_EQ(site.served("b"), 0);
  clock.advance(29'000);
  scheduler.step();
  ASSERT_TRUE(test::waitUntil([&] { return !second->passes.empty(); }));
  EXPECT_EQ(second->watch->wait(), PaceWait{});

  // A stopped watch gives its turn up.
  clock.advance(61'000);
  first->watch->stop();
  scheduler.step();
  settle();
  EXPECT_EQ(site.served("a"), 1);
}

TEST(SeatWatchPacing, QuietHoursHoldThePassAndSayWhenItResumes) {
  test::ensureApp();
  test::RemainingTestSite site({{"a", {{{trainRow()}}}}});
  Clock clock(QDateTime(QDate(2011, 1, 20), QTime(23, 30)));
  FetchScheduler scheduler(20, QuietHours::read(QStringLiteral("23:00-06:00")), clock);
  const auto watched = startWatch(jobFor(site, "a", scheduler), clock);
  ASSERT_TRUE(test::waitUntil([&] { return !watched->waits.empty(); }));
  EXPECT_EQ(watched->watch->wait(),
            (PaceWait{PaceWaitKind::QuietHours, QDateTime(QDate(2011, 1, 21), QTime(6, 0)), 0}));
  settle();
  EXPECT_EQ(site.served("a"), 0);
  clock.advance(6LL * 3600 * 1000 + 30 * 60 * 1000);
  scheduler.step();
  ASSERT_TRUE(test::waitUntil([&] { return !watched->passes.empty(); }));
}

// Grants what the scheduler's fixed clock has made due and lets the pages
// it granted come in, until every watch is idle or waits for a turn. Timers
// stay still: the simulated time alone decides what is due.
bool grantAndSettle(FetchScheduler& scheduler, const std::vector<std::unique_ptr<Watched>>& watches) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 20000) {
    scheduler.step();
    QCoreApplication::sendPostedEvents();
    if (std::all_of(watches.begin(), watches.end(), [](const auto& w) {
          return !w->watch->busy() || w->watch->wait().kind != PaceWaitKind::None;
        }))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Eight watches of three-page routes start at once under 20 requests a
// minute: every page is a turn of its own, so the site sees one request
// every 3 s and never more than 20 in any sixty seconds; a pass once begun
// fetches its further pages before the next watch's first.
TEST(SeatWatchPacing, EveryPageOfAPassTakesItsOwnTurn) {
  test::ensureApp();
  constexpr int kWatches = 8, kPages = 3, kBudget = 20;
  std::map<std::string, test::RemainingTestSite::Route> routes;
  for (int i = 0; i < kWatches; ++i)
    routes["r" + std::to_string(i)] = {std::vector(kPages, std::vector{trainRow()})};
  test::RemainingTestSite site(routes);
  Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
  FetchScheduler scheduler(kBudget, std::nullopt, clock);
  std::vector<std::unique_ptr<Watched>> watches;
  for (int i = 0; i < kWatches; ++i) {
    SeatWatchJob job = jobFor(site, "r" + std::to_string(i), scheduler);
    job.intervalSeconds = 3600;  // one pass each
    watches.push_back(startWatch(std::move(job), clock));
  }

  std::vector<std::vector<qint64>> sentAt(kWatches);  // each watch's requests, in simulated seconds
  std::map<qint64, int> perSecond;
  std::vector<int> served(kWatches, 0);
  for (qint64 second = 0; second < 100; ++second, clock.advance(1000)) {
    ASSERT_TRUE(grantAndSettle(scheduler, watches)) << second;
    for (int i = 0; i < kWatches; ++i) {
      const int now = site.served("r" + std::to_string(i));
      for (; served[i] < now; ++served[i]) {
        sentAt[i].push_back(second);
        ++perSecond[second];
      }
    }
  }

  int busiestMinute = 0;
  for (const auto& [from, count] : perSecond) {
    int sum = 0;
    for (auto it = perSecond.find(from); it != perSecond.end() && it->first < from + 60; ++it)
      sum += it->second;
    busiestMinute = std::max(busiestMinute, sum);
  }
  EXPECT_LE(busiestMinute, kBudget);
  EXPECT_EQ(std::max_element(perSecond.begin(), perSecond.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; })
                ->second,
            1);
  for (int i = 0; i < kWatches; ++i) {
    EXPECT_EQ(watches[i]->passes, std::vector<bool>{true}) << i;
    ASSERT_EQ(sentAt[i].size(), std::size_t{kPages}) << i;
    // Its pages one after another, in the order the watches started.
    EXPECT_EQ(sentAt[i].front(), i * kPages * 3) << i;
    EXPECT_EQ(sentAt[i].back() - sentAt[i].front(), (kPages - 1) * 3) << i;
  }
}

// A watch stopped between two pages of a pass gives the next page's turn up
// and has settled at once; stopped with a page in flight, it settles when
// that page is in and asks for no further page.
TEST(SeatWatchPacing, AStoppedPassAsksForNoFurtherPage) {
  test::ensureApp();
  const std::vector<std::vector<demo::RemainingRow>> pages(3, {trainRow()});
  test::RemainingTestSite site({{"between", {pages}}, {"held", {pages, 0, true}}});
  Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
  FetchScheduler scheduler(20, std::nullopt, clock);
  for (const char* route : {"between", "held"}) {
    const bool held = std::string(route) == "held";
    std::vector<std::unique_ptr<Watched>> watches;
    watches.push_back(startWatch(jobFor(site, route, scheduler), clock));
    SeatWatch& watch = *watches.front()->watch;
    bool settled = false;
    QObject::connect(&watch, &SeatWatch::settled, [&] { settled = true; });
    const auto askedOfRoute = [&] {
      const std::vector<std::string> asked = site.targets();
      return std::count_if(asked.begin(), asked.end(),
                           [&](const std::string& t) { return t.starts_with("/" + std::string(route) + "."); });
    };
    if (held) {
      // The page is at the site, not only on its way.
      ASSERT_TRUE(test::waitUntil([&] { return watch.busy() && askedOfRoute() == 1; })) << route;
    } else {
      ASSERT_TRUE(grantAndSettle(scheduler, watches)) << route;
      ASSERT_EQ(watch.wait().kind, PaceWaitKind::Budget) << route;  // page 2 waits
    }
    watch.stop();
    EXPECT_EQ(settled, !held) << route;
    if (held) site.release(route);
    ASSERT_TRUE(test::waitUntil([&] { return settled; })) << route;
    EXPECT_FALSE(watch.busy()) << route;
    clock.advance(60'000);
    scheduler.step();
    settle();
    // Asked for, that is: the held page's transfer was aborted.
    EXPECT_EQ(askedOfRoute(), 1) << route;
    EXPECT_TRUE(watches.front()->passes.empty()) << route;
  }
}

// A day not yet on sale sends nothing until its opening, passes at once
// then, and for the burst as often as the pace allows.
TEST(SeatWatchPacing, NothingGoesBeforeTheSaleOpensThenPassesBurstWithinThePace) {
  test::ensureApp();
  test::RemainingTestSite site({{"sale", {{{trainRow()}}}}});
  Clock clock(kOpening.addMSecs(-400));
  FetchScheduler scheduler(20, std::nullopt, clock);  // a turn every 3 s
  const auto sale = startWatch(saleJob(site, "sale", scheduler), clock);
  settle(1300);
  EXPECT_EQ(site.served("sale"), 0);
  EXPECT_TRUE(sale->watch->beforeOpening());
  EXPECT_EQ(sale->watch->nextPassAt(), kOpening);

  // At the opening it passes at once, by the fixed clock.
  clock.advance(400);
  ASSERT_TRUE(test::waitUntil([&] { return sale->passes.size() == 1; }));
  EXPECT_EQ(site.served("sale"), 1);
  EXPECT_FALSE(sale->watch->beforeOpening());
  // Within the burst the next pass is due at once; the pace spaces it.
  EXPECT_EQ(sale->watch->nextPassAt(), kOpening);
  settle();
  EXPECT_EQ(site.served("sale"), 1);
  clock.advance(3000);
  scheduler.step();
  ASSERT_TRUE(test::waitUntil([&] { return sale->passes.size() == 2; }));

  // A pass that ends after the burst waits the watch's interval again.
  clock.advance(10 * 60 * 1000);
  scheduler.step();
  ASSERT_TRUE(test::waitUntil([&] { return sale->passes.size() == 3; }));
  EXPECT_EQ(sale->watch->nextPassAt(), clock.now().addSecs(60));
  EXPECT_EQ(site.served("sale"), 3);
}

// The site's clock runs a minute ahead of ours: its sale opens a minute
// sooner by ours, and the watch goes then.
TEST(SeatWatchPacing, TheSiteClockFromItsDateHeaderMovesTheSaleOpening) {
  test::ensureApp();
  const QDateTime start = kOpening.addSecs(-90);
  const std::string aheadByAMinute = test::httpDate(start.addSecs(60));
  test::RemainingTestSite site(
      {{"sale", {{{trainRow()}}}}, {"open", {.pages = {{trainRow()}}, .date = aheadByAMinute}}});
  Clock clock(start);
  FetchScheduler scheduler(20, std::nullopt, clock);
  const auto sale = startWatch(saleJob(site, "sale", scheduler), clock);
  settle();
  EXPECT_EQ(sale->watch->nextPassAt(), kOpening);

  SeatWatchJob onSale = saleJob(site, "open", scheduler);
  onSale.saleMinutes.reset();
  const auto open = startWatch(onSale, clock);
  ASSERT_TRUE(test::waitUntil([&] { return open->passes.size() == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return sale->watch->nextPassAt() == kOpening.addSecs(-60); }));

  clock.advance(29'000);
  scheduler.step();
  settle(1300);
  EXPECT_EQ(site.served("sale"), 0);
  clock.advance(1'000);
  scheduler.step();
  ASSERT_TRUE(test::waitUntil([&] { return sale->passes.size() == 1; }));
  EXPECT_EQ(site.served("sale"), 1);
}

}  // namespace
}  // namespace corvaly
