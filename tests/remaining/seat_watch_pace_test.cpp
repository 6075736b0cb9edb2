// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fetch/fetch_scheduler.h"
#include "remaining/remaining_filter.h"
#include "remaining/seat_watch.h"
#include "support/qt_wait.h"
#include "support/remaining_test_site.h"

namespace corvaly {
namespace {

// Tests how watches that share one FetchScheduler are held back by a host's refusal, the request
// budget and quiet hours. Each test builds jobs against a local test site, and startWatch records
// the signals for ended passes and changed waits. Time is a fake clock: a test advances it, calls
// scheduler.step() to have the turns looked at again, then waits in real time for a signal, or
// through settle for a request that must not come. The site's served counts tell whether a request
// went out.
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
  // No train is named and no departure window is set, so the class filter alone picks the trains.
  // Class 2 is the hard sleeper, where trainRow has "5".
  job.scope = {{}, {2}, {}, std::string(kInitialClassFilter)};
  job.intervalSeconds = 15;
  // A plain pointer, so the scheduler must outlive the watch: the tests declare it before their
  // watches, which are then destroyed first.
  job.scheduler = &scheduler;
  return job;
}

// Stays on the heap because the signal handlers hold its address, which does not change when
// startWatch hands over the unique_ptr.
struct Watched {
  std::unique_ptr<SeatWatch> watch;
  std::vector<bool> passes;
  std::vector<PaceWait> waits;
};

std::unique_ptr<Watched> startWatch(SeatWatchJob job, const Clock& clock) {
  auto w = std::make_unique<Watched>();
  // A jitter of 0 keeps the due times exact: with the 15 s interval, a failure at 07:00:00 backs
  // off to 07:00:30.
  w->watch = std::make_unique<SeatWatch>(std::move(job), clock, [] { return 0.0; });
  QObject::connect(w->watch.get(), &SeatWatch::passEnded, [p = w.get()](bool ok, const QString&) {
    p->passes.push_back(ok);
  });
  QObject::connect(w->watch.get(), &SeatWatch::waitChanged,
                   [p = w.get()](const PaceWait& wait) { p->waits.push_back(wait); });
  // Started only once both signals are connected, so that the first wait or pass is not missed.
  w->watch->start();
  return w;
}

// Lets the scheduler and the workers run a little, so that a request that
// should not go would have gone.
void settle() {
  // The condition never holds, so the full 300 ms go by in real time while the fake clock stands
  // still.
  test::waitUntil([] { return false; }, 300);
}

TEST(SeatWatchPacing, ARefusalHoldsEveryWatchOfTheHostUntilTheCoolDownEnds) {
  test::ensureApp();
  test::RemainingTestSite site({{"refused", {{{trainRow()}}, 1, false, 0, 429}}, {"open", {{{trainRow()}}}}});
  Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
  // 20 a minute is one every 3 s, so the 30 s advanced below clear the budget and leave only the
  // cool-down to hold the second watch.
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
  // It is now 07:01:00, the very end of the cool-down: the held request may go at that moment, not
  // only after it.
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
  // At 07:00:30 the turn after the first request would have come, but the query at 07:00:29 moved
  // it to 07:00:59, the time of the next step.
  scheduler.step();
  settle();
  EXPECT_EQ(site.served("b"), 0);
  clock.advance(29'000);
  scheduler.step();
  ASSERT_TRUE(test::waitUntil([&] { return !second->passes.empty(); }));
  EXPECT_EQ(second->watch->wait(), PaceWait{});

  // A stopped watch gives its turn up.
  clock.advance(61'000);
  // By 07:02:00 the watch's 15 s interval and the budget's 30 s spacing have both passed, so
  // neither accounts for the count staying at one.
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
  // Six and a half hours from 23:30 is exactly 06:00 on the 21st: the end of the quiet hours
  // already lets the pass go.
  clock.advance(6LL * 3600 * 1000 + 30 * 60 * 1000);
  scheduler.step();
  ASSERT_TRUE(test::waitUntil([&] { return !watched->passes.empty(); }));
}

}  // namespace
}  // namespace corvaly
