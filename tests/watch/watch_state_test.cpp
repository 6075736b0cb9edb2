// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_state.h"

#include <gtest/gtest.h>

namespace corvaly {
namespace {

// Checks the two functions that turn what is known of a watch into what its row shows. watchStatus
// reduces a set of facts to one state, a reason and a time; leadsState says which of two such
// results comes first. Neither needs a runner or a site, as the current time is passed in with the
// facts. kNext serves mostly as the next pass and kLater, half an hour after it, as the end of a
// wait, so the expected time tells which of them was chosen.
const QDateTime kNext(QDate(2026, 12, 20), QTime(10, 0));
const QDateTime kLater(QDate(2026, 12, 20), QTime(10, 30));

// what only labels a failed check; the last three fields are the expected WatchStatus.
struct StateCase {
  const char* what;
  WatchPassFacts facts;
  WatchState state;
  QString reason;
  QDateTime until;
};

TEST(WatchStatus, OneStateForWhatThePassesTell) {
  // The last number picks the reason: 429 gives "状态 429", while 0 gives "连接失败".
  const PaceWait coolDown{PaceWaitKind::CoolDown, kLater, 429};
  const PaceWait refusedConnections{PaceWaitKind::CoolDown, kLater, 0};
  const PaceWait quiet{PaceWaitKind::QuietHours, kLater, 0};
  // A budget wait has no time of its own, so the status shows the next pass, kNext, instead.
  const PaceWait budget{PaceWaitKind::Budget, {}, 0};
  // Facts left out keep their defaults, and without now no time counts as past. Several cases set
  // two facts at once to fix which one wins: ended over paused, a refusal or a missing sale over a
  // cool-down, a cool-down over a failure, a failure over a budget wait. A time equal to now has
  // already come: with now and the retry both at kNext, the state stays Failed but the time is
  // empty.
  const StateCase cases[] = {
      {"running", {.nextPass = kNext}, WatchState::Running, {}, kNext},
      {"paused", {.paused = true, .nextPass = kNext}, WatchState::Paused, {}, {}},
      {"days gone, even paused", {.paused = true, .datesLeft = false}, WatchState::Ended, {}, {}},
      {"cannot start",
       {.refusal = "unknown station", .wait = coolDown},
       WatchState::Failed,
       "unknown station",
       {}},
      {"last pass failed",
       {.failure = "cut short", .nextPass = kNext},
       WatchState::Failed,
       "cut short",
       kNext},
      {"site cools down",
       {.failure = "refused", .nextPass = kNext, .wait = coolDown},
       WatchState::WaitingForSite,
       "状态 429",
       kLater},
      {"site cools down after connections failed",
       {.wait = refusedConnections},
       WatchState::WaitingForSite,
       "连接失败",
       kLater},
      {"waits its turn", {.nextPass = kNext, .wait = budget}, WatchState::WaitingForSite, {}, kNext},
      {"a failure outranks the turn",
       {.failure = "too slow", .nextPass = kNext, .wait = budget},
       WatchState::Failed,
       "too slow",
       kNext},
      {"quiet hours", {.nextPass = kNext, .wait = quiet}, WatchState::QuietHours, {}, kLater},
      // Once its time has come, a wait or a retry no longer holds the watch.
      {"cool-down over", {.nextPass = kNext, .wait = coolDown, .now = kLater}, WatchState::Running, {}, {}},
      {"quiet hours over", {.wait = quiet, .now = kLater}, WatchState::Running, {}, {}},
      {"retry due",
       {.failure = "cut short", .nextPass = kNext, .now = kNext},
       WatchState::Failed,
       "cut short",
       {}},
      {"retry still ahead",
       {.failure = "cut short", .nextPass = kLater, .now = kNext},
       WatchState::Failed,
       "cut short",
       kLater},
      // A day not on sale sends nothing: what the site's pace says holds nothing.
      {"not on sale",
       {.wait = coolDown, .now = kNext, .opensAt = kLater, .saleTime = "15:00"},
       WatchState::NotOnSale,
       "15:00",
       kLater},
      {"paused before its opening",
       {.paused = true, .now = kNext, .opensAt = kLater, .saleTime = "15:00"},
       WatchState::Paused,
       {},
       {}},
      {"opened", {.nextPass = kNext, .now = kLater, .opensAt = kLater}, WatchState::Running, {}, {}},
  };
  for (const StateCase& c : cases) {
    const WatchStatus status = watchStatus(c.facts);
    EXPECT_EQ(status.state, c.state) << c.what;
    EXPECT_EQ(status.reason, c.reason) << c.what;
    EXPECT_EQ(status.until, c.until) << c.what;
  }
}

// The row of a watch of several days shows the day that needs the user
// most, and of equals the one that tries again first.
TEST(WatchStatus, TheLeadingDay) {
  // These two differ in their time alone, so only the time can order them: kNext at 10:00 goes
  // before kLater at 10:30.
  const WatchStatus failedLater{WatchState::Failed, "x", kLater};
  const WatchStatus failedSooner{WatchState::Failed, "x", kNext};
  const WatchStatus waiting{WatchState::WaitingForSite, {}, kNext};
  const WatchStatus quiet{WatchState::QuietHours, {}, kNext};
  const WatchStatus running{WatchState::Running, {}, kNext};
  // A retry already due has no time left. The empty time must not count as the earliest, so this
  // one does not lead failedSooner.
  const WatchStatus due{WatchState::Failed, "x", {}};
  // Together the checks fix the order Failed, WaitingForSite, QuietHours, Running, NotOnSale. The
  // first pair is asked both ways round, and there the failure leads although its time is the
  // later one: state is compared before time.
  EXPECT_TRUE(leadsState(failedLater, waiting));
  EXPECT_FALSE(leadsState(waiting, failedLater));
  EXPECT_TRUE(leadsState(waiting, quiet));
  EXPECT_TRUE(leadsState(quiet, running));
  EXPECT_TRUE(leadsState(failedSooner, failedLater));
  EXPECT_FALSE(leadsState(failedLater, failedSooner));
  EXPECT_FALSE(leadsState(due, failedSooner));
  // A day on sale shows before one still waiting for its opening.
  const WatchStatus notOnSale{WatchState::NotOnSale, "15:00", kNext};
  EXPECT_TRUE(leadsState(running, notOnSale));
  EXPECT_FALSE(leadsState(notOnSale, running));
}

}  // namespace
}  // namespace corvaly
