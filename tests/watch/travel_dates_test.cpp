// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/travel_dates.h"

#include <gtest/gtest.h>

namespace corvaly {
namespace {

// Checks that readTravelDates turns a text of days and ranges into sorted days without repeats,
// that travelDatesText writes such days back, and that datesFrom drops the days before a given
// one. A text with any bad part is refused as a whole with a reason. The helper names a day of
// December 2026.
QDate day(int d) { return QDate(2026, 12, d); }

TEST(TravelDates, ListsAndRangesAreReadAndWrittenBack) {
  struct Case {
    const char* text;
    std::vector<QDate> dates;  // empty: refused
    const char* written;
  };
  // Three or more days in a row are written as a range, two with a comma, so
  // 2026-12-24..2026-12-25 comes back as a list. The 24th that is both in a range and on its own
  // is kept once.
  const Case cases[] = {
      {"2026-12-24", {day(24)}, "2026-12-24"},
      {"2026-12-24,2026-12-26", {day(24), day(26)}, "2026-12-24,2026-12-26"},
      {"2026-12-24..2026-12-27", {day(24), day(25), day(26), day(27)}, "2026-12-24..2026-12-27"},
      {"2026-12-24..2026-12-25", {day(24), day(25)}, "2026-12-24,2026-12-25"},
      {" 2026-12-27 , 2026-12-24..2026-12-25,2026-12-24",
       {day(24), day(25), day(27)},
       "2026-12-24,2026-12-25,2026-12-27"},
      {"2026-12-31..2027-01-02", {day(31), QDate(2027, 1, 1), QDate(2027, 1, 2)}, "2026-12-31..2027-01-02"},
      {"2026-12-24..2026-12-24", {day(24)}, "2026-12-24"},
      {"", {}, ""},
      {"2026-12-24,", {}, ""},
      {"2026-12-2", {}, ""},
      {"2026-02-30", {}, ""},
      {"2026-12-27..2026-12-24", {}, ""},
      {"2026-12-24...2026-12-27", {}, ""},
      {"2026-01-01..2026-12-31", {}, ""},  // more days than a watch takes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = readTravelDates(c.text);
    if (c.dates.empty()) {
      ASSERT_TRUE(std::holds_alternative<TravelDatesFault>(read));
      EXPECT_FALSE(std::get<TravelDatesFault>(read).why.empty());
      // A refused text has no days to compare or write back.
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<std::vector<QDate>>(read)) << std::get<TravelDatesFault>(read).why;
    EXPECT_EQ(std::get<std::vector<QDate>>(read), c.dates);
    EXPECT_EQ(travelDatesText(c.dates), c.written);
  }
}

TEST(TravelDates, PastDaysDropOut) {
  const std::vector<QDate> dates{day(24), day(25), day(27)};
  EXPECT_EQ(datesFrom(dates, day(20)), dates);
  // The given day itself is kept; only earlier ones go.
  EXPECT_EQ(datesFrom(dates, day(25)), (std::vector<QDate>{day(25), day(27)}));
  EXPECT_TRUE(datesFrom(dates, day(28)).empty());
}

}  // namespace
}  // namespace corvaly
