// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "fetch/host_pace.h"
#include "fetch/pace_schedule.h"
#include "fetch/quiet_hours.h"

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

// 50 watches of 3 dates each on one host, each date a query of its own that
// asks again 60 s after its pass, beside a resale board asking every 5 s on
// another: neither host gets more than the budget in any minute, and every
// query keeps getting its turn.
TEST(PaceSchedule, FiftyWatchesOfThreeDatesKeepTheBudgetAndAllGetTheirTurn) {
  constexpr int kBudget = 20;
  constexpr int kQueries = 50 * 3;
  const std::string remaining = "yp.example:80", board = "board.example:80";
  PaceSchedule schedule(kBudget, std::nullopt);
  CountingSite site;

  struct Query {
    int pages;  // what the site has for its route and date
    int expected = 1;
    QDateTime dueAt;
    std::optional<PaceTurn> turn;
    std::vector<QDateTime> passes;
  };
  std::vector<Query> queries;
  for (int i = 0; i < kQueries; ++i) queries.push_back({i % 7 == 0 ? 2 : 1, 1, kStart, {}, {}});
  QDateTime boardDue = kStart;
  std::optional<PaceTurn> boardTurn;
  std::map<PaceTurn, int> queryOfTurn;

  for (QDateTime now = kStart; now < kStart.addSecs(60 * 60); now = now.addMSecs(250)) {
    for (int i = 0; i < kQueries; ++i) {
      Query& q = queries[static_cast<size_t>(i)];
      if (q.turn || now < q.dueAt) continue;
      q.turn = schedule.ask(remaining, q.expected);
      queryOfTurn[*q.turn] = i;
    }
    if (!boardTurn && now >= boardDue) boardTurn = schedule.ask(board, 1);
    for (const PaceTurn turn : schedule.step(now)) {
      if (turn == boardTurn) {
        site.request(board, now);
        schedule.answered(board, now, std::nullopt);
        boardTurn.reset();
        boardDue = now.addSecs(5);
        continue;
      }
      Query& q = queries[static_cast<size_t>(queryOfTurn.at(turn))];
      site.request(remaining, now, q.pages);
      if (q.pages > q.expected) schedule.sent(remaining, now, q.pages - q.expected);
      schedule.answered(remaining, now, std::nullopt);
      q.expected = q.pages;
      q.turn.reset();
      q.passes.push_back(now);
      q.dueAt = now.addSecs(60);
    }
  }

  // A 2-page query asks for one page at its first pass only.
  EXPECT_LE(site.busiestMinute(remaining), kBudget + 1);
  EXPECT_LE(site.busiestSecond(remaining), 2);
  EXPECT_LE(site.busiestMinute(board), kBudget);
  EXPECT_GE(site.total(board), 60 * 11);  // nearly every 5 s: its own host's budget is its own
  // Past the first round, where each 2-page query took one page more than it asked for.
  CountingSite later;
  for (const Query& q : queries)
    for (const QDateTime& at : q.passes)
      if (at >= kStart.addSecs(20 * 60)) later.request(remaining, at, q.pages);
  EXPECT_LE(later.busiestMinute(remaining), kBudget);
  EXPECT_GE(later.busiestMinute(remaining), kBudget - 1);  // and the budget is used
  for (const Query& q : queries) {
    ASSERT_GE(q.passes.size(), 5u);
    // First come, first served: no query waits much longer than a round of all.
    for (size_t i = 1; i < q.passes.size(); ++i) EXPECT_LE(q.passes[i - 1].secsTo(q.passes[i]), 10 * 60);
  }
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
  const PaceTurn first = schedule.ask("a", 1);
  EXPECT_EQ(schedule.step(late), std::vector<PaceTurn>{first});
  const PaceTurn second = schedule.ask("a", 1);
  const PaceTurn other = schedule.ask("b", 1);
  const QDateTime night = late.addSecs(3);
  EXPECT_TRUE(schedule.step(night).empty());
  EXPECT_EQ(schedule.waitFor("a", night), (PaceWait{PaceWaitKind::QuietHours, morning, 0}));
  EXPECT_EQ(schedule.nextStepAt(night), morning);
  EXPECT_TRUE(schedule.step(morning.addSecs(-1)).empty());
  std::vector<PaceTurn> granted = schedule.step(morning);
  std::sort(granted.begin(), granted.end());
  EXPECT_EQ(granted, (std::vector<PaceTurn>{second, other}));
}

TEST(PaceSchedule, WaitingTurnsSayWhatTheyWaitFor) {
  PaceSchedule schedule(20, std::nullopt);
  schedule.ask("a", 1);
  schedule.step(kStart);
  const PaceTurn waiting = schedule.ask("a", 1);
  EXPECT_EQ(schedule.waitFor("a", kStart), (PaceWait{PaceWaitKind::Budget, {}, 0}));
  EXPECT_TRUE(schedule.answered("a", kStart, kRefused429));
  EXPECT_EQ(schedule.waitFor("a", kStart), (PaceWait{PaceWaitKind::CoolDown, kStart.addSecs(60), 429}));
  EXPECT_EQ(schedule.nextStepAt(kStart), kStart.addSecs(60));
  EXPECT_TRUE(schedule.step(kStart.addSecs(59)).empty());
  EXPECT_EQ(schedule.step(kStart.addSecs(60)), std::vector<PaceTurn>{waiting});
  EXPECT_EQ(schedule.waitFor("a", kStart.addSecs(60)), PaceWait{});
  // A withdrawn turn is never granted.
  const PaceTurn gone = schedule.ask("a", 1);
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
