// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_runner.h"

#include <gtest/gtest.h>

#include <set>

#include "core/gbk.h"
#include "support/qt_wait.h"
#include "support/remaining_test_site.h"

namespace corvaly {
namespace {

// Runs WatchRunner against a test site and a clock that moves only when a test advances it.
// trainRow makes the train the site answers with, watchOf the saved watch, and WatchedRun holds
// the runner and records its signals as plain strings. A test hands its watches to follow, waits
// for passes to end, then compares the recorded hits with status and progress. Each test ends by
// waiting until the runner is no longer busy, so that no request outlives the objects it uses.
demo::RemainingRow trainRow(const std::string& trainNo, const std::string& hardSleeper) {
  return {"08:30", "12:40", "北京",  "上海",     trainNo,      "空调快速",
          "北京",  "上海",  "bj-sh", "1463公里", "10小时10分", {"12", "0", hardSleeper, "", "有"}};
}

// Station names go in as GBK, while the watch's name stays as given. Seat class 2 matches index 2
// of the seat counts in trainRow: a "5" there comes back as "硬卧 5" in the last hit.
SavedWatch watchOf(const std::string& name, std::vector<QDate> dates) {
  SavedWatch w;
  w.name = name;
  w.from = utf8ToGbk("北京");
  w.to = utf8ToGbk("上海");
  w.dates = std::move(dates);
  w.seatClasses = {2};
  return w;
}

// A fixed day lets the tests write out the expected strings: kDay is "2011-01-20" and
// kDay.addDays(1) is "2011-01-21".
const QDate kDay(2011, 1, 20);

// The slots write to hits and passes, which are declared after runner and so destroyed before it:
// let the runner go idle before a WatchedRun leaves its scope.
struct WatchedRun {
  // The function passed last gives 0.0 at every call, so what the runner takes from it is the same
  // in every run. Both signals are connected here, before a test can call follow, so no early one
  // is missed.
  explicit WatchedRun(const std::string& host, Clock& clock)
      : runner({.hostName = host, .limits = limits(), .shared = std::make_shared<SharedState>()}, clock,
               [] { return 0.0; }) {
    QObject::connect(&runner, &WatchRunner::hitsFound,
                     [this](const SeatWatchJob& job, const std::vector<SeatHit>& h) {
                       for (const SeatHit& hit : h)
                         hits.insert(job.name + " " + job.date + " " + hit.row.trainNo);
                     });
    // The success flag and the text are ignored, so a failed pass counts as well; the test with
    // the closed host relies on that.
    QObject::connect(&runner, &WatchRunner::passEnded, [this](const SeatWatchJob& job, bool, const QString&) {
      passes.push_back(job.name + " " + job.date);
    });
  }
  static FetchLimits limits() {
    FetchLimits l;
    l.connectTimeoutSeconds = 2;
    return l;
  }
  // n is the total since construction, not since the last follow, because passes is never cleared:
  // after two passes, waiting for one more means asking for 3.
  bool waitForPasses(size_t n) {
    return test::waitUntil([&] { return passes.size() >= n && !runner.busy(); });
  }
  WatchRunner runner;
  // A set, because the days and watches may answer in any order; a repeated hit adds no entry.
  std::set<std::string> hits;
  std::vector<std::string> passes;
};

// One seat watch per day still to come, each carrying the watch's name and
// its day into the hits; a day that passes drops out, and a watch without
// days left has ended.
TEST(WatchRunner, RunsEachDayAndDropsThePastOnes) {
  test::ensureApp();
  test::RemainingTestSite site({{"beijing-shanghai", {{{trainRow("K101", "5")}}}}});
  Clock clock(railwayTime(kDay, QTime(23, 0)));
  WatchedRun run(site.host(), clock);
  // Yesterday is in the list on purpose: of the three days only two start, hence two passes and
  // two seat watches.
  const SavedWatch home = watchOf("home", {kDay.addDays(-1), kDay, kDay.addDays(1)});
  run.runner.follow({home});
  ASSERT_TRUE(run.waitForPasses(2));
  EXPECT_EQ(run.hits, (std::set<std::string>{"home 2011-01-20 K101", "home 2011-01-21 K101"}));
  EXPECT_EQ(run.runner.seatWatches().count(), 2);
  EXPECT_EQ(run.runner.status(home).state, WatchState::Running);
  EXPECT_EQ(run.runner.progress("home").lastPass, clock.now());
  EXPECT_EQ(run.runner.progress("home").nextPass, clock.now().addSecs(60));
  EXPECT_TRUE(run.runner.progress("home").lastHit.endsWith(QStringLiteral(" K101 硬卧 5")));

  // Two hours in milliseconds take 23:00 on the 20th to 01:00 on the 21st, so only the 21st is
  // left once dropPastDates is called.
  clock.advance(2 * 3600 * 1000);  // past midnight
  run.runner.dropPastDates();
  ASSERT_EQ(run.runner.seatWatches().count(), 1);
  EXPECT_EQ(run.runner.seatWatches().watches().front()->job().date, "2011-01-21");
  EXPECT_EQ(run.runner.runningCount(), 1);

  // Now it is 01:00 on the 22nd and the last day is gone too, which turns the status from Running
  // to Ended.
  clock.advance(24 * 3600 * 1000);
  run.runner.dropPastDates();
  EXPECT_EQ(run.runner.seatWatches().count(), 0);
  EXPECT_EQ(run.runner.status(home).state, WatchState::Ended);
  EXPECT_TRUE(test::waitUntil([&] { return !run.runner.busy(); }));
}

// Following a changed list stops what was paused or removed, starts what is
// new, and leaves an unchanged watch running: its hit is not told again.
TEST(WatchRunner, FollowingTheListKeepsUnchangedWatchesRunning) {
  test::ensureApp();
  test::RemainingTestSite site({{"beijing-shanghai", {{{trainRow("K101", "5")}}}}});
  Clock clock(QDateTime(kDay, QTime(8, 0)));
  WatchedRun run(site.host(), clock);
  SavedWatch a = watchOf("a", {kDay});
  SavedWatch b = watchOf("b", {kDay});
  run.runner.follow({a, b});
  ASSERT_TRUE(run.waitForPasses(2));
  EXPECT_EQ(run.hits.size(), 2u);
  // Kept to compare addresses: the same pointer at the front after the next follow shows that a
  // was not restarted.
  const SeatWatch* runningA = run.runner.seatWatches().watches().front();

  b.paused = true;
  SavedWatch c = watchOf("c", {kDay});
  run.runner.follow({a, b, c});
  // Two passes from before plus the first one of c; b is paused and adds none.
  ASSERT_TRUE(run.waitForPasses(3));
  EXPECT_EQ(run.runner.seatWatches().watches().front(), runningA);
  EXPECT_EQ(run.runner.seatWatches().count(), 2);
  EXPECT_EQ(run.runner.status(b).state, WatchState::Paused);
  // Paused, it keeps what its passes found.
  EXPECT_EQ(run.runner.progress("b").lastPass, clock.now());
  EXPECT_TRUE(run.runner.progress("b").lastHit.endsWith(QStringLiteral(" K101 硬卧 5")));
  EXPECT_FALSE(run.runner.progress("b").nextPass.isValid());
  EXPECT_EQ(run.hits, (std::set<std::string>{"a 2011-01-20 K101", "b 2011-01-20 K101", "c 2011-01-20 K101"}));

  // A changed query starts afresh.
  a.minSeats = 9;
  run.runner.follow({a, c});
  EXPECT_NE(run.runner.seatWatches().watches().back(), runningA);
  // Still a and c: b had already left the running watches when it was paused, so dropping it from
  // the list takes nothing away.
  EXPECT_EQ(run.runner.seatWatches().count(), 2);
  EXPECT_TRUE(test::waitUntil([&] { return !run.runner.busy(); }));
}

// A day not yet on sale shows when it opens and asks the site nothing; the
// days on sale run as ever.
TEST(WatchRunner, ADayNotYetOnSaleWaitsForItsOpening) {
  test::ensureApp();
  test::RemainingTestSite site({{"beijing-shanghai", {{{trainRow("K101", "5")}}}}});
  Clock clock(railwayTime(kDay, QTime(8, 0)));
  WatchedRun run(site.host(), clock);
  SavedWatch later = watchOf("later", {kDay.addDays(20)});
  // Minutes since midnight: 15 * 60 + 30 = 930, shown as "15:30" in the reason.
  later.saleMinutes = 15 * 60 + 30;
  run.runner.follow({later});
  // The condition never holds, so the whole wait runs out and gives the runner time to send a
  // request it should not send.
  test::waitUntil([] { return false; }, 300);
  EXPECT_EQ(site.served("beijing-shanghai"), 0);
  const WatchStatus status = run.runner.status(later);
  EXPECT_EQ(status.state, WatchState::NotOnSale);
  EXPECT_EQ(status.reason, QStringLiteral("15:30"));
  // The travel day is kDay + 20 and the opening kDay + 6, so sale starts 14 days ahead, at the
  // watch's own sale time.
  EXPECT_EQ(status.until, railwayTime(kDay.addDays(6), QTime(15, 30)));
  EXPECT_EQ(run.runner.progress("later").nextPass, status.until);

  SavedWatch both = watchOf("both", {kDay, kDay.addDays(20)});
  both.saleMinutes = 15 * 60 + 30;
  run.runner.follow({later, both});
  ASSERT_TRUE(run.waitForPasses(1));
  EXPECT_EQ(run.hits, (std::set<std::string>{"both 2011-01-20 K101"}));
  // One day runs and the other waits for its opening; the running day decides the status of the
  // whole watch.
  EXPECT_EQ(run.runner.status(both).state, WatchState::Running);
  EXPECT_EQ(site.served("beijing-shanghai"), 1);
  run.runner.stopAll();
  EXPECT_TRUE(test::waitUntil([&] { return !run.runner.busy(); }));
}

TEST(WatchRunner, AFailingWatchSaysWhyAndWhenItTriesAgain) {
  test::ensureApp();
  Clock clock(QDateTime(kDay, QTime(8, 0)));
  WatchedRun run(test::closedHost(), clock);
  SavedWatch watch = watchOf("a", {kDay});
  run.runner.follow({watch});
  ASSERT_TRUE(run.waitForPasses(1));
  const WatchStatus status = run.runner.status(watch);
  EXPECT_EQ(status.state, WatchState::Failed);
  EXPECT_TRUE(status.reason.startsWith(QStringLiteral("远程数据源连接失败"))) << status.reason.toStdString();
  // Twice the 60 seconds that follow a good pass in the first test.
  EXPECT_EQ(status.until, clock.now().addSecs(120));
  // Its retry time past, it is not shown as still to come.
  clock.advance(121 * 1000);
  // One second past the retry time. No new pass has ended yet, so the last failure still stands,
  // but without a time.
  EXPECT_EQ(run.runner.status(watch).state, WatchState::Failed);
  EXPECT_FALSE(run.runner.status(watch).until.isValid());

  // A station the table does not know: the watch cannot run at all.
  SavedWatch lost = watchOf("lost", {kDay});
  lost.to = utf8ToGbk("火星");
  QStringList refused;
  // Connected before follow, since the list is checked right after that call without any waiting.
  QObject::connect(&run.runner, &WatchRunner::refused,
                   [&](const SavedWatch&, const QString& why) { refused << why; });
  run.runner.follow({watch, lost});
  EXPECT_EQ(refused, QStringList{QStringLiteral("没有这个到达站，请检查站名！")});
  EXPECT_EQ(run.runner.status(lost).state, WatchState::Failed);
  EXPECT_FALSE(run.runner.status(lost).until.isValid());
  run.runner.stopAll();
  EXPECT_TRUE(test::waitUntil([&] { return !run.runner.busy(); }));
}

}  // namespace
}  // namespace corvaly
