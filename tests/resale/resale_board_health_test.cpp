// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_board_health.h"

#include <gtest/gtest.h>

#include <string>

namespace corvaly {
namespace {

// A run of passes by letters: g good, s too slow, r refused (403), x
// cancelled.
ResaleBoardHealth afterPasses(std::string_view passes, const QDateTime& start) {
  // Starts from the default state, which is what the "" cases check: every count 0, not failing,
  // and not marked as never delivered.
  ResaleBoardHealth health;
  QDateTime at = start;
  for (char p : passes) {
    // The clock moves on before each letter is recorded, cancelled ones included, so pass n is
    // stamped start + 5n seconds. In "gg" the second pass falls at 08:00:10.
    at = at.addSecs(5);
    switch (p) {
      case 'g':
        recordBoardPass(health, std::nullopt, at);
        break;
      case 's':
        recordBoardPass(health, FetchFailure{FetchFailureKind::TooSlow, 0}, at);
        break;
      case 'r':
        recordBoardPass(health, FetchFailure{FetchFailureKind::RefusedBySite, 403}, at);
        break;
      case 'x':
        recordBoardPass(health, FetchFailure{FetchFailureKind::Cancelled, 0}, at);
        break;
    }
  }
  return health;
}

// Slow and refused passes add to the same run of failures: "ssss" is 4 and not yet failing,
// "ssrss" is 5 and failing. One good pass sets the run back to 0 but keeps the totals.
TEST(ResaleBoardHealth, CountsPassesAndMarksABoardFailingFiveTimesInARow) {
  const QDateTime start(QDate(2011, 1, 20), QTime(8, 0));
  const struct {
    const char* passes;
    int counted, good, slow, refused, sinceGood;
    int lastGoodPass;  // 1-based among all passes; 0: never
    // neverDelivered needs at least one failure and no good pass, so an untried board and one with
    // only a cancelled pass are both false.
    bool failing, neverDelivered;
  } cases[] = {
      {"", 0, 0, 0, 0, 0, 0, false, false},
      {"g", 1, 1, 0, 0, 0, 1, false, false},
      {"ssss", 4, 0, 4, 0, 4, 0, false, true},
      {"ssrss", 5, 0, 4, 1, 5, 0, true, true},
      {"gssrss", 6, 1, 4, 1, 5, 1, true, false},
      {"ssrssg", 6, 1, 4, 1, 0, 6, false, false},
      {"gsssgss", 7, 2, 5, 0, 2, 5, false, false},
      // A cancelled pass says nothing about the board.
      {"ssxss", 4, 0, 4, 0, 4, 0, false, true},
      {"x", 0, 0, 0, 0, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passes);
    const ResaleBoardHealth h = afterPasses(c.passes, start);
    EXPECT_EQ(h.passes, c.counted);
    EXPECT_EQ(h.good, c.good);
    EXPECT_EQ(h.failedByKind[static_cast<size_t>(FetchFailureKind::TooSlow)], c.slow);
    EXPECT_EQ(h.failedByKind[static_cast<size_t>(FetchFailureKind::RefusedBySite)], c.refused);
    // A cancelled pass does not even reach its own slot in failedByKind.
    EXPECT_EQ(h.failedByKind[static_cast<size_t>(FetchFailureKind::Cancelled)], 0);
    EXPECT_EQ(h.failuresSinceGood, c.sinceGood);
    // Without a good pass the expected time is a null QDateTime. For "ssrssg" it is start + 5 * 6
    // = 30 seconds.
    EXPECT_EQ(h.lastGood, c.lastGoodPass ? start.addSecs(5 * c.lastGoodPass) : QDateTime());
    EXPECT_EQ(h.failing(), c.failing);
    EXPECT_EQ(h.neverDelivered(), c.neverDelivered);
  }
}

// What the resale view says of each board.
TEST(ResaleBoardHealth, StateTextGivesTheLastGoodPassAndTheFailuresSince) {
  const QDateTime start(QDate(2011, 1, 20), QTime(8, 0));  // passes at 08:00:05, 08:00:10, ...
  const struct {
    const char* passes;
    const char* text;
  } cases[] = {
      {"", "尚无结果"},
      {"x", "尚无结果"},
      {"gg", "正常 08:00:10"},
      {"ggs", "上次正常 08:00:10，此后失败 1 次"},
      {"ssss", "失败 4 次，尚未成功"},
      {"ssrss", "连续失败 5 次，从未成功"},
      {"gssrsss", "连续失败 6 次，上次正常 08:00:05"},
      {"gssrssg", "正常 08:00:35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passes);
    // The wording changes with the failure threshold: 4 failures read as a plain count, 5 or more
    // as an unbroken run.
    EXPECT_EQ(boardStateText(afterPasses(c.passes, start)), c.text);
  }
}

}  // namespace
}  // namespace corvaly
