// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/fixed_moment.h"
#include "core/gbk.h"
#include "resale/resale_collection.h"
#include "resale/resale_dates.h"
#include "resale/resale_filters.h"

namespace corvaly {
namespace {

// A moment on the railway's clock, which the rules go by.
Clock at(const char* moment) { return Clock(readFixedMoment(std::string(moment) + " +08:00").value()); }

// Within the hour the age is counted in minutes: 10:05 against 09:10 is 65 - 10 = 55. Further back
// only the hour numbers are subtracted, 10 - 8 = 2 for 08:59. A time of day later than the clock
// comes back as the text it was given.
TEST(ResaleDates, AgeOfAPostComparesTimesOfDayOnly) {
  const Clock clock = at("2011-01-06 10:05:00");
  const struct {
    const char* posted;
    const char* age;  // UTF-8
  } cases[] = {
      {"2011-01-06 10:05:00", "一分钟内"},
      {"2011-01-06 10:05:59", "一分钟内"},  // seconds do not count
      {"2011-01-06 09:10:00", "55分钟"},
      {"2011-01-06 09:06:00", "59分钟"},
      {"2011-01-06 08:59:00", "2小时"},  // 66 minutes, but the hour numbers differ by 2
      {"2011-01-06 10:30:00", "2011-01-06 10:30:00"},
      {"2011-01-05 08:00:00", "2小时"},  // the calendar day plays no part
      {"2011-1-6", "10小时"},            // a date alone is midnight
      {"2011-01-06 9:10", "55分钟"},
  };
  for (const auto& c : cases) EXPECT_EQ(gbkToUtf8(relativePostTime(c.posted, clock)), c.age) << c.posted;
  // Text that cannot be read throws and is never passed through as an age. A time without a date
  // is unreadable too, though a date without a time is accepted.
  for (const char* unreadable : {"", "10:05", "2011-13-01 10:00", "yesterday", "2011-01-06 10:05 pm"})
    EXPECT_THROW(relativePostTime(unreadable, clock), ResaleDateError) << unreadable;
}

// An age read at 10:05, as the clock moves on: the moment it stands for
// keeps the rule of relativePostTime; a moment of an earlier day is shown.
TEST(ResaleDates, AgeOfAPostFollowsTheClock) {
  const QDateTime readAt = at("2011-01-06 10:05:00").now();
  const struct {
    const char* postTime;  // UTF-8, as read at 10:05
    const char* now;
    const char* age;  // UTF-8
  } cases[] = {
      {"一分钟内", "2011-01-06 10:05:40", "一分钟内"},
      {"一分钟内", "2011-01-06 10:09:00", "4分钟"},
      {"55分钟", "2011-01-06 10:30:00", "1小时"},  // posted 09:10
      {"2小时", "2011-01-06 12:00:00", "4小时"},   // 08:05
      {"2011-01-06 10:30:00", "2011-01-06 10:40:00", "10分钟"},
      {"一分钟内", "2011-01-07 00:10:00", "2011-01-06 10:05:00"},  // the next day
  };
  for (const auto& c : cases) {
    const QDateTime posted = postedMoment(utf8ToGbk(c.postTime), readAt);
    ASSERT_TRUE(posted.isValid()) << c.postTime;
    EXPECT_EQ(gbkToUtf8(postAge(posted, at(c.now))), c.age) << c.postTime << " at " << c.now;
  }
  // Texts that tell no moment keep the board's text as it stands.
  for (const char* other : {"", "昨天", "分钟", "3天", "12x分钟", "-5小时"})
    EXPECT_FALSE(postedMoment(utf8ToGbk(other), readAt).isValid()) << other;
}

// The year is chosen by distance from now. On 2011-01-06, "12-20" would lie eleven months ahead,
// so it becomes 2010; on 2010-12-20, "1-15" is less than a month ahead, so it becomes 2011.
TEST(ResaleDates, YearCompletionKeepsTheDayWithinNineMonthsBackAndSixAhead) {
  const struct {
    const char* now;
    const char* monthDay;
    const char* date;
  } cases[] = {
      {"2011-01-06 12:00:00", "12-20", "2010-12-20"}, {"2011-01-06 12:00:00", "1-20", "2011-01-20"},
      {"2011-01-06 12:00:00", "7-1", "2011-07-01"},   // 176 days ahead: five months
      {"2011-01-06 12:00:00", "7-10", "2010-07-10"},  // six months ahead is too far
      {"2011-01-06 12:00:00", "1-6", "2011-01-06"},   {"2010-12-20 09:00:00", "1-15", "2011-01-15"},
      {"2010-12-20 09:00:00", "4-10", "2010-04-10"},  // eight months back stays
      {"2010-12-20 09:00:00", "3-10", "2011-03-10"},  // nine months back goes ahead
  };
  // The completed text is read and formatted again, so the check is on the day it means and not on
  // its zero padding.
  for (const auto& c : cases)
    EXPECT_EQ(formatResaleDate(readResaleDate(completeYear(c.monthDay, at(c.now)))), c.date)
        << c.now << " " << c.monthDay;

  const Clock clock = at("2011-01-06 12:00:00");
  EXPECT_THROW(readResaleDate(completeYear("2011-1-20", clock)), ResaleDateError);  // it had a year already
  EXPECT_THROW(readResaleDate(completeYear("", clock)), ResaleDateError);
}

// Month and day may have one digit and blanks around the date are ignored, but the year needs four
// digits and nothing may follow the day.
TEST(ResaleDates, DatesReadAsYearMonthDay) {
  EXPECT_EQ(readResaleDate("2011-1-6"), QDate(2011, 1, 6));
  EXPECT_EQ(readResaleDate(" 2011-01-06 "), QDate(2011, 1, 6));
  // 2011-02-30 has the right shape but is no calendar day, so it is refused as well.
  for (const char* bad : {"", "2011-02-30", "11-1-6", "2011/1/6", "2011-1-6 08:00", "2011-1-6x"})
    EXPECT_THROW(readResaleDate(bad), ResaleDateError) << bad;
  EXPECT_EQ(formatResaleDateTime(readResaleDateTime("2011-1-6 8:05:09")), "2011-01-06 08:05:09");
}

// A choice with a slash accepts either of its seats, 软卧 also accepts a longer text such as 软卧下铺,
// and 站票 also accepts 无座. A choice outside the known ones, such as 商务座, matches nothing, not even
// itself.
TEST(ResaleFilters, SeatChoices) {
  const struct {
    const char* choice;
    const char* seat;
    bool passes;
  } cases[] = {
      {"全部", "", true},
      {"全部", "硬座", true},
      {"软卧", "软卧下铺", true},
      {"软卧", "硬卧", false},
      {"硬卧", "硬卧", true},
      {"软座/一等座", "一等座", true},
      {"软座/一等座", "软座", true},
      {"软座/一等座", "二等座", false},
      {"硬座/二等座", "二等座", true},
      {"硬座/二等座", "硬座", true},
      {"硬座/二等座", "一等座", false},
      {"站票", "无座", true},
      {"站票", "站票", true},
      {"站票", "硬座", false},
      {"商务座", "商务座", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(seatTypeMatches(utf8ToGbk(c.choice), utf8ToGbk(c.seat)), c.passes) << c.choice << " " << c.seat;
  // Guards against a choice being offered in the list without seatTypeMatches() knowing it.
  for (const char* choice : kResaleSeatChoices)
    EXPECT_TRUE(seatTypeMatches(utf8ToGbk(choice), utf8ToGbk(choice)));
}

// Dates are compared as text, so both sides must already be in the padded yyyy-MM-dd form.
TEST(ResaleFilters, DateFilterIsEmptyOrTheSameText) {
  EXPECT_TRUE(dateMatches("", "2011-01-20"));
  EXPECT_TRUE(dateMatches("", ""));
  EXPECT_TRUE(dateMatches("2011-01-20", "2011-01-20"));
  EXPECT_FALSE(dateMatches("2011-01-20", "2011-1-20"));  // a site's own form does not pass
  EXPECT_FALSE(dateMatches("2011-01-20", ""));
}

TEST(ResaleAddresses, FoldingLeavesTheSecondByteOfAGbkCharacter) {
  EXPECT_EQ(foldPostAddress("HTTP://A.b/X1.HTML"), "http://a.b/x1.html");
  // The GBK character 0x81 0x41 has "A" as its second byte.
  EXPECT_EQ(foldPostAddress("\x81\x41/Q"), "\x81\x41/q");
  // These are two different characters. Lowering the second byte 0x41 to 0x61 would turn one into
  // the other and make two addresses look like duplicates.
  EXPECT_NE(foldPostAddress("\x81\x41"), foldPostAddress("\x81\x61"));
}

TEST(ResaleAddresses, OnlyWebAddressesAreOpened) {
  for (const char* ok : {"http://a/b", "HTTPS://a/b", "Http://x"})
    EXPECT_TRUE(isOpenablePostAddress(ok)) << ok;
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "/zr/a.html", "ftp://a",
                          "httpx://a", "C:\\Windows\\calc.exe"})
    EXPECT_FALSE(isOpenablePostAddress(bad)) << bad;
}

}  // namespace
}  // namespace corvaly
