// SPDX-License-Identifier: GPL-3.0-or-later
// The demo remaining-ticket site's seat churn: each step deals the seat
// counts anew and leaves the trains and their times as they were.

#include <gtest/gtest.h>

#include "pages/remaining_site.h"
#include "remaining/remaining_source.h"

namespace corvaly {
namespace {

std::vector<RemainingTicketRow> rowsOf(int churn) {
  const std::string page = demo::remainingSitePage("beijing", "shanghai", "2026-12-14", "", "1", churn);
  std::vector<RemainingTicketRow> rows;
  RemainingRowWalk walk(page);
  for (int i = 0; i < walk.count(); ++i) rows.push_back(readRemainingRow(walk.next()));
  return rows;
}

TEST(DemoSeatChurn, StepsChangeSeatsOnly) {
  const std::vector<RemainingTicketRow> still = rowsOf(0);
  ASSERT_FALSE(still.empty());
  EXPECT_EQ(demo::remainingSitePage("beijing", "shanghai", "2026-12-14", "", "1"),
            demo::remainingSitePage("beijing", "shanghai", "2026-12-14", "", "1", 0));
  const std::vector<RemainingTicketRow> moved = rowsOf(1);
  ASSERT_EQ(moved.size(), still.size());
  int changed = 0;
  for (size_t i = 0; i < still.size(); ++i) {
    EXPECT_EQ(moved[i].trainNo, still[i].trainNo);
    EXPECT_EQ(moved[i].departTime, still[i].departTime);
    changed += moved[i].hardSeat != still[i].hardSeat || moved[i].hardSleeper != still[i].hardSleeper;
  }
  EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace corvaly
