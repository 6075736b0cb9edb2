// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "core/quiet_hours.h"
#include "fetch/host_pace.h"
#include "fetch/pace_schedule.h"
#include "fetch/pace_shortfall.h"

namespace corvaly {
namespace {

const QDateTime kStart(QDate(2026, 12, 20), QTime(10, 0));

const FetchFailure kRefused429{FetchFailureKind::RefusedBySite, 429};
const FetchFailure kNoConnection{FetchFailureKind::CouldNotConnect, 0};

// Requests as a site sees them: per host and second of the fixed clock.
class CountingSite {
 public:
  void request(const std::string& host, const QDateTime& at, int pages = 1) {
    perSecond_[host][at.toSecsSinceEpoch()] += pages;
  }
  // The most requests of any sixty seconds in a row.
  int busiestMinute(const std::string& host) const {
    const std::map<qint64, int>& seconds = perSecond_.at(host);
    int most = 0;
    for (auto from = seconds.begin(); from != seconds.end(); ++from) {
      int sum = 0;
      for (auto it = from; it != seconds.end() && it->first < from->first + 60; ++it) sum += it->second;
      most = std::max(most, sum);
    }
    return most;
  }
  // The most requests of any one second.
  int busiestSecond(const std::string& host) const {
    int most = 0;
    for (const auto& [second, count] : perSecond_.at(host)) most = std::max(most, count);
    return most;
  }
  int total(const std::string& host) const {
    int sum = 0;
    for (const auto& [second, count] : perSecond_.at(host)) sum += count;
    return sum;
  }

 private:
  std::map<std::string, std::map<qint64, int>> perSecond_;
};

// Watch-days as the seat watches ask for their turns at one host: a pass's
// first page when it is due, each further page once the one before it came,
// in the place of the pass's first; the next pass is due `intervalSeconds`
// after its last page. Beside them a resale board asks every 5 s at a host
// of its own.
struct Load {
  const char* name;
  int watchDays;
  int (*pagesOf)(int day);
  int intervalSeconds;
  int minutes;
};

struct Simulated {
  CountingSite site;
  std::vector<std::vector<QDateTime>> passes;  // when each day's passes began
};

constexpr int kBudget = 20;
const std::string kRemainingHost = "yp.example:80", kBoardHost = "board.example:80";

Simulated simulate(const Load& load) {
  PaceSchedule schedule(kBudget, std::nullopt);
  Simulated run;
  run.passes.resize(static_cast<size_t>(load.watchDays));
  struct Day {
    QDateTime dueAt = kStart;
    PaceTurn first = 0;  // of the pass in flight
    int page = 0;        // the page asked for; 0 between passes
  };
  std::vector<Day> days(static_cast<size_t>(load.watchDays));
  std::map<PaceTurn, int> dayOfTurn;
  QDateTime boardDue = kStart;
  std::optional<PaceTurn> boardTurn;
  for (QDateTime now = kStart; now < kStart.addSecs(load.minutes * 60); now = now.addMSecs(250)) {
    for (int i = 0; i < load.watchDays; ++i) {
      Day& d = days[static_cast<size_t>(i)];
      if (d.page || now < d.dueAt) continue;
      d.page = 1;
      d.first = schedule.ask(kRemainingHost);
      dayOfTurn[d.first] = i;
    }
    if (!boardTurn && now >= boardDue) boardTurn = schedule.ask(kBoardHost);
    for (const PaceTurn turn : schedule.step(now)) {
      if (turn == boardTurn) {
        run.site.request(kBoardHost, now);
        boardTurn.reset();
        boardDue = now.addSecs(5);
        continue;
      }
      const int i = dayOfTurn.at(turn);
      dayOfTurn.erase(turn);
      Day& d = days[static_cast<size_t>(i)];
      run.site.request(kRemainingHost, now);
      schedule.answered(kRemainingHost, now, std::nullopt);
      if (d.page == 1) run.passes[static_cast<size_t>(i)].push_back(now);
      if (d.page < load.pagesOf(i)) {
        ++d.page;
        dayOfTurn[schedule.ask(kRemainingHost, d.first)] = i;
      } else {
        d.page = 0;
        d.dueAt = now.addSecs(load.intervalSeconds);
      }
    }
  }
  return run;
}

// Whatever the load, no sixty seconds hold more than the budget and no
// second more than one request, also of passes of several pages; the board's
// host keeps a budget of its own. Every day gets its passes in turn, none
// starved: when the budget falls short, a pass comes round once every
// interval that paceShortfall gives, else within its interval and one round
// of all the pages asked.
TEST(PaceSchedule, ManyWatchDaysKeepTheBudgetInEveryMinuteAndAllGetTheirTurn) {
  const Load loads[] = {
      {"150 days, every 7th of 2 pages", 150, [](int i) { return i % 7 == 0 ? 2 : 1; }, 60, 60},
      {"200 days of 6 pages", 200, [](int) { return 6; }, 60, 190},
      {"250 days of 1 to 3 pages", 250, [](int i) { return 1 + i % 3; }, 60, 120},
      {"6 days of 2 pages, within the budget", 6, [](int) { return 2; }, 60, 30},
  };
  for (const Load& load : loads) {
    const Simulated run = simulate(load);
    EXPECT_LE(run.site.busiestMinute(kRemainingHost), kBudget) << load.name;
    EXPECT_EQ(run.site.busiestSecond(kRemainingHost), 1) << load.name;
    EXPECT_LE(run.site.busiestMinute(kBoardHost), kBudget) << load.name;
    EXPECT_GE(run.site.total(kBoardHost), load.minutes * 11) << load.name;

    std::vector<PaceLoad> paced;
    int pages = 0;
    for (int i = 0; i < load.watchDays; ++i) {
      paced.push_back({load.pagesOf(i), load.intervalSeconds});
      pages += load.pagesOf(i);
    }
    const std::optional<PaceShortfall> shortfall = paceShortfall(paced, kBudget);
    const qint64 spacing = 60 / kBudget;
    const qint64 longestGap =
        shortfall ? shortfall->intervalSeconds + spacing : load.intervalSeconds + pages * spacing;
    for (size_t i = 0; i < run.passes.size(); ++i) {
      const std::vector<QDateTime>& passes = run.passes[i];
      ASSERT_GE(passes.size(), 3u) << load.name << ", day " << i;
      for (size_t p = 1; p < passes.size(); ++p)
        EXPECT_LE(passes[p - 1].secsTo(passes[p]), longestGap) << load.name << ", day " << i;
    }
    // A budget that falls short is spent whole.
    if (shortfall) {
      EXPECT_GE(run.site.busiestMinute(kRemainingHost), kBudget) << load.name;
    }
  }
}

// The interval a budget keeps when it cannot serve every watched day at its
// own: the days due more often than that wait for it, the others keep theirs.
TEST(PaceShortfall, IsTheIntervalTheBudgetKeeps) {
  struct Case {
    std::vector<std::pair<int, PaceLoad>> loads;  // (how many, load)
    int budget;
    std::optional<int> seconds;
  };
  const Case cases[] = {
      {{{20, {1, 60}}}, 20, std::nullopt},  // exactly the budget
      {{{21, {1, 60}}}, 20, 63},
      {{{200, {1, 60}}}, 20, 600},
      {{{200, {6, 60}}}, 20, 3600},
      {{{250, {6, 60}}}, 20, 4500},
      {{{10, {3, 60}}}, 20, 90},
      {{{10, {3, 60}}}, 30, std::nullopt},  // raised, it is enough
      // A day asked for once an hour keeps its hour while the others wait.
      {{{30, {1, 60}}, {100, {1, 3600}}}, 20, 99},
      {{{30, {1, 60}}, {1, {1, 80}}}, 20, 93},  // and one asked for more often than that waits too
      {{{2, {1, 15}}, {1, {1, 600}}}, 1, 134},
      {{}, 20, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<PaceLoad> loads;
    for (const auto& [count, load] : c.loads) loads.insert(loads.end(), static_cast<size_t>(count), load);
    const std::optional<PaceShortfall> shortfall = paceShortfall(loads, c.budget);
    ASSERT_EQ(shortfall.has_value(), c.seconds.has_value()) << loads.size() << " at " << c.budget;
    if (!shortfall) continue;
    EXPECT_EQ(*shortfall, (PaceShortfall{c.budget, *c.seconds})) << loads.size() << " at " << c.budget;
  }
  EXPECT_EQ(paceShortfallText({20, 600}), "20 个查询/分钟只够每 600 秒查一次");
}

TEST(HostPace, SpreadsTheBudgetEvenly) {
  HostPace pace(20);
  EXPECT_TRUE(pace.admits(kStart, 1));
  pace.sent(kStart, 1);
  EXPECT_FALSE(pace.admits(kStart.addMSecs(2999), 1));
  EXPECT_EQ(pace.readyAt(kStart, 1), kStart.addSecs(3));
  // A query of three pages takes three slots.
  pace.sent(kStart.addSecs(3), 3);
  EXPECT_EQ(pace.readyAt(kStart.addSecs(3), 1), kStart.addSecs(12));
}

TEST(HostPace, AUserQueryGoesAtOnceButPushesTheNextTurnBack) {
  HostPace pace(6);  // one every 10 s
  pace.sent(kStart, 1);
  pace.sent(kStart.addSecs(1), 1);  // the user's, not asked
  EXPECT_EQ(pace.readyAt(kStart.addSecs(1), 1), kStart.addSecs(20));
}

TEST(HostPace, NoMinuteHoldsMoreThanTheBudget) {
  HostPace pace(6);
  // Bursts the user started fill the minute: automatic fetching waits until
  // enough of them are a minute old.
  pace.sent(kStart, 3);
  pace.sent(kStart.addSecs(10), 3);
  EXPECT_EQ(pace.readyAt(kStart.addSecs(10), 2), kStart.addSecs(60));
  // More than the budget at once waits for a whole empty minute.
  EXPECT_EQ(pace.readyAt(kStart.addSecs(10), 50), kStart.addSecs(70));
}

TEST(HostPace, RefusalsCoolTheHostDownDoublingUntilAPageComes) {
  HostPace pace(20);
  const std::vector<qint64> minutes = {1, 2, 4, 8, 16, 30, 30};
  QDateTime now = kStart;
  for (const qint64 length : minutes) {
    ASSERT_TRUE(pace.admits(now, 1));
    pace.sent(now, 1);
    EXPECT_TRUE(pace.answered(now, kRefused429));
    const HostCoolDown cooling = pace.coolDown(now);
    EXPECT_EQ(cooling.until, now.addSecs(length * 60)) << length;
    EXPECT_EQ(cooling.status, 429);
    EXPECT_FALSE(pace.admits(cooling.until.addMSecs(-1), 1));
    // Pages refused that were under way when it began change nothing.
    EXPECT_FALSE(pace.answered(now.addSecs(1), FetchFailure{FetchFailureKind::RefusedBySite, 503}));
    EXPECT_EQ(pace.coolDown(now).until, cooling.until);
    now = cooling.until;
    EXPECT_FALSE(pace.coolDown(now).until.isValid());
  }
  pace.sent(now, 1);
  pace.answered(now, std::nullopt);
  now = now.addSecs(3);
  pace.sent(now, 1);
  pace.answered(now, FetchFailure{FetchFailureKind::RefusedBySite, 403});
  EXPECT_EQ(pace.coolDown(now).until, now.addSecs(60));
  EXPECT_EQ(pace.coolDown(now).status, 403);
  // A page that comes (a query the user started) ends the cool-down at once.
  pace.answered(now.addSecs(5), std::nullopt);
  EXPECT_TRUE(pace.admits(now.addSecs(5), 1));
}

TEST(HostPace, OnlyRefusalsAndConnectionsFailingThreeTimesInARowCoolDown) {
  struct Case {
    std::vector<std::optional<FetchFailure>> answers;
    bool cools;
    int status;
  };
  const FetchFailure slow{FetchFailureKind::TooSlow, 0};
  const FetchFailure serverError{FetchFailureKind::RefusedBySite, 500};
  const Case cases[] = {
      {{kNoConnection, kNoConnection, kNoConnection}, true, 0},
      {{kNoConnection, kNoConnection, std::nullopt, kNoConnection}, false, 0},
      {{kNoConnection, kNoConnection, slow, kNoConnection}, false, 0},
      {{serverError, serverError, serverError, serverError}, false, 0},
      {{FetchFailure{FetchFailureKind::RefusedBySite, 503}}, true, 503},
      {{FetchFailure{FetchFailureKind::Cancelled, 0}, FetchFailure{FetchFailureKind::NotRecognised, 0}}, false, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    HostPace pace(20);
    for (const auto& answer : cases[i].answers) pace.answered(kStart, answer);
    EXPECT_EQ(pace.coolDown(kStart).until.isValid(), cases[i].cools) << "case " << i;
    EXPECT_EQ(pace.coolDown(kStart).status, cases[i].status) << "case " << i;
  }
}

TEST(QuietHours, ReadsWindowsAcrossMidnightAndRefusesTheRest) {
  for (const char* bad : {"", "23:00", "23:00-23:00", "24:00-06:00", "23:0-06:00", "23:00-06:00-07:00",
                          "23:00–06:00", " 23:00-06:00", "ab:cd-06:00"})
    EXPECT_FALSE(QuietHours::read(QString::fromUtf8(bad))) << bad;
  struct Case {
    const char* window;
    QTime at;
    bool quiet;
    QDateTime resumes;  // when quiet
  };
  const QDate day(2026, 12, 20);
  const Case cases[] = {
      {"23:00-06:00", QTime(22, 59), false, {}},
      {"23:00-06:00", QTime(23, 0), true, QDateTime(day.addDays(1), QTime(6, 0))},
      {"23:00-06:00", QTime(0, 30), true, QDateTime(day, QTime(6, 0))},
      {"23:00-06:00", QTime(5, 59), true, QDateTime(day, QTime(6, 0))},
      {"23:00-06:00", QTime(6, 0), false, {}},
      {"12:00-13:30", QTime(12, 45), true, QDateTime(day, QTime(13, 30))},
      {"12:00-13:30", QTime(13, 30), false, {}},
      {"12:00-13:30", QTime(2, 0), false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<QuietHours> quiet = QuietHours::read(QString::fromLatin1(c.window));
    ASSERT_TRUE(quiet) << c.window;
    EXPECT_EQ(quiet->text(), QString::fromLatin1(c.window));
    const QDateTime at(day, c.at);
    EXPECT_EQ(quiet->contains(at), c.quiet) << c.window << " " << c.at.toString().toStdString();
    if (c.quiet) EXPECT_EQ(quiet->endAfter(at), c.resumes) << c.window;
  }
}

TEST(PaceSchedule, QuietHoursAcrossMidnightHoldEveryTurnUntilTheyEnd) {
  PaceSchedule schedule(20, QuietHours::read(QStringLiteral("23:00-06:00")));
  const QDateTime late(QDate(2026, 12, 20), QTime(22, 59, 58));
  const QDateTime morning(QDate(2026, 12, 21), QTime(6, 0));
  const PaceTurn first = schedule.ask("a");
  EXPECT_EQ(schedule.step(late), std::vector<PaceTurn>{first});
  const PaceTurn second = schedule.ask("a");
  const PaceTurn other = schedule.ask("b");
  const QDateTime night = late.addSecs(3);
  EXPECT_TRUE(schedule.step(night).empty());
  EXPECT_EQ(schedule.waitFor("a", night), (PaceWait{PaceWaitKind::QuietHours, morning, 0}));
  EXPECT_EQ(schedule.nextStepAt(night), morning);
  EXPECT_TRUE(schedule.step(morning.addSecs(-1)).empty());
  std::vector<PaceTurn> granted = schedule.step(morning);
  std::sort(granted.begin(), granted.end());
  EXPECT_EQ(granted, (std::vector<PaceTurn>{second, other}));
}

TEST(PaceSchedule, AFetchBegunGoesOnBeforeTheTurnsAskedAfterIt) {
  PaceSchedule schedule(60, std::nullopt);  // one a second
  const PaceTurn a = schedule.ask("h"), b = schedule.ask("h"), c = schedule.ask("h");
  std::vector<PaceTurn> order;
  const auto stepAt = [&](int second) {
    for (const PaceTurn turn : schedule.step(kStart.addSecs(second))) order.push_back(turn);
  };
  stepAt(0);
  const PaceTurn a2 = schedule.ask("h", a);
  stepAt(1);
  const PaceTurn a3 = schedule.ask("h", a);
  stepAt(2);
  stepAt(3);
  const PaceTurn b2 = schedule.ask("h", b);
  for (int second = 4; second < 8; ++second) stepAt(second);
  EXPECT_EQ(order, (std::vector<PaceTurn>{a, a2, a3, b, b2, c}));
}

TEST(PaceSchedule, WaitingTurnsSayWhatTheyWaitFor) {
  PaceSchedule schedule(20, std::nullopt);
  schedule.ask("a");
  schedule.step(kStart);
  const PaceTurn waiting = schedule.ask("a");
  EXPECT_EQ(schedule.waitFor("a", kStart), (PaceWait{PaceWaitKind::Budget, {}, 0}));
  EXPECT_TRUE(schedule.answered("a", kStart, kRefused429));
  EXPECT_EQ(schedule.waitFor("a", kStart), (PaceWait{PaceWaitKind::CoolDown, kStart.addSecs(60), 429}));
  EXPECT_EQ(schedule.nextStepAt(kStart), kStart.addSecs(60));
  EXPECT_TRUE(schedule.step(kStart.addSecs(59)).empty());
  EXPECT_EQ(schedule.step(kStart.addSecs(60)), std::vector<PaceTurn>{waiting});
  EXPECT_EQ(schedule.waitFor("a", kStart.addSecs(60)), PaceWait{});
  // A withdrawn turn is never granted.
  const PaceTurn gone = schedule.ask("a");
  schedule.withdraw(gone);
  EXPECT_TRUE(schedule.step(kStart.addSecs(600)).empty());
  EXPECT_EQ(schedule.waiting(), 0u);
}

TEST(PaceHost, IsTheAddressHostWithItsPort) {
  EXPECT_EQ(paceHostOf("http://127.0.0.1:17811/beijing-shanghai.html?page="), "127.0.0.1:17811");
  EXPECT_EQ(paceHostOf("http://User:pw@Example.ORG/x"), "example.org");
  EXPECT_EQ(paceHostOf("https://example.org?q=1"), "example.org");
  EXPECT_EQ(paceHostOf("127.0.0.1:17811"), "127.0.0.1:17811");
}

}  // namespace
}  // namespace corvaly
