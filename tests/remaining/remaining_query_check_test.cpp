// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/remaining_query_check.h"

#include <gtest/gtest.h>

#include "core/fixed_moment.h"
#include "core/gbk.h"
#include "core/picture_index.h"

namespace corvaly {
namespace {

// A moment on the railway's clock, which the rules go by.
Clock at(const char* moment) { return Clock(readFixedMoment(std::string(moment) + " +08:00").value()); }

// The cases that break several rules at once fix the order of the checks: empty start, empty
// arrival, unknown names, equal stations, then the date. Only the first broken rule is reported,
// because the hint belongs to one input field.
TEST(RemainingQueryCheck, RefusedInputNamesTheFieldAndTheHint) {
  struct Case {
    const char* what;
    const char* now;
    const char* start;  // UTF-8
    const char* arrival;
    const char* date;
    RemainingInputField field;
    const char* hint;  // UTF-8
    // An empty station gets the sad picture; the other refusals here get the puzzled one.
    int picture;
    // True when the date cannot be read as a day at all. A past date is readable, so it is refused
    // without this extra text.
    bool unreadableDate;
  };
  const char* const noStart = "请输入出发站，或者输入车次！";
  const char* const noArrival = "请输入到达站，或者车次！";
  const char* const past = "发车日期已过，莫非您想回到过去？";
  const char* const unreadable = "日期无效，请按 yyyy-mm-dd 填写！";
  const char* const noSuchDay = "这一天不存在，请检查日期！";
  const char* const unknownStart = "没有这个出发站，请检查站名！";
  const char* const unknownArrival = "没有这个到达站，请检查站名！";
  // A single space counts as filled in, so it passes the empty check and fails later as an unknown
  // name. With the arrival empty as well, the arrival is reported, which shows that both empty
  // checks run before any name is looked up. The two cases at 00:00:00 pin the clock: that moment
  // is still the previous day in UTC, so judging by the UTC date would let yesterday through.
  const Case cases[] = {
      // The station table knows every station: anything else is said at its box.
      {"an unknown start before a past date", "2011-01-20 12:00:00", "火星站", "上海", "2011-01-19",
       RemainingInputField::StartStation, unknownStart, kPicturePuzzled, false},
      {"a blank start", "2011-01-20 12:00:00", " ", "上海", "2011-01-20", RemainingInputField::StartStation,
       unknownStart, kPicturePuzzled, false},
      {"a known name with 站", "2011-01-20 12:00:00", "北京站", "上海", "2011-01-20",
       RemainingInputField::StartStation, unknownStart, kPicturePuzzled, false},
      {"pinyin left in the box", "2011-01-20 12:00:00", "北京", "shanghai", "2011-01-20",
       RemainingInputField::ArriveStation, unknownArrival, kPicturePuzzled, false},
      {"a part of a name", "2011-01-20 12:00:00", "北京", "上", "2011-01-20",
       RemainingInputField::ArriveStation, unknownArrival, kPicturePuzzled, false},
      {"the same station at both ends, before a past date", "2011-01-20 12:00:00", "北京", "北京",
       "2011-01-19", RemainingInputField::ArriveStation, "出发站和到达站不能相同！", kPicturePuzzled, false},
      {"both stations empty", "2011-01-20 12:00:00", "", "", "2011-01-19", RemainingInputField::StartStation,
       noStart, kPictureSad, false},
      {"a blank start is not empty", "2011-01-20 12:00:00", " ", "", "2011-01-19",
       RemainingInputField::ArriveStation, noArrival, kPictureSad, false},
      {"a station before an unreadable date", "2011-01-20 12:00:00", "", "上海", "junk",
       RemainingInputField::StartStation, noStart, kPictureSad, false},
      {"yesterday", "2011-01-20 12:00:00", "北京", "上海", "2011-01-19", RemainingInputField::StartTime, past,
       kPicturePuzzled, false},
      {"yesterday, just after midnight", "2011-01-20 00:00:00", "北京", "上海", "2011-01-19",
       RemainingInputField::StartTime, past, kPicturePuzzled, false},
      {"last year", "2011-01-01 00:00:00", "北京", "上海", "2010-12-31", RemainingInputField::StartTime, past,
       kPicturePuzzled, false},
      {"one-digit month", "2011-01-20 12:00:00", "北京", "上海", "2011-1-20", RemainingInputField::StartTime,
       unreadable, kPicturePuzzled, true},
      {"no such day", "2011-01-20 12:00:00", "北京", "上海", "2011-02-30", RemainingInputField::StartTime,
       noSuchDay, kPicturePuzzled, true},
      {"no 13th month", "2011-01-20 12:00:00", "北京", "上海", "2011-13-01", RemainingInputField::StartTime,
       noSuchDay, kPicturePuzzled, true},
      {"no date", "2011-01-20 12:00:00", "北京", "上海", "", RemainingInputField::StartTime, unreadable,
       kPicturePuzzled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string start = utf8ToGbk(c.start), arrival = utf8ToGbk(c.arrival);
    // The train number stays empty in these cases, so both stations are required.
    const RemainingQueryCheck checked = prepareRemainingQuery({start, arrival, c.date, ""}, "h", at(c.now));
    // A null pointer here means the input was accepted. The assertion then ends the whole test,
    // and the trace names the case it stopped at.
    const auto* problem = std::get_if<RemainingInputProblem>(&checked);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->field, c.field);
    EXPECT_EQ(problem->hint, utf8ToGbk(c.hint));
    EXPECT_EQ(problem->picture, c.picture);
    EXPECT_EQ(problem->unreadableDate.has_value(), c.unreadableDate);
    if (c.unreadableDate) {
      // The hint tells the two kinds of bad date apart: 2011-02-30 has the right form but no such
      // day, while 2011-1-20 fails on its form. Wrapping the hint in a string compares the text
      // rather than the pointers.
      const bool wellFormed = std::string(c.hint) == noSuchDay;
      // The message ends with the date as typed, so for an empty date it stops after the colon and
      // space.
      EXPECT_EQ(*problem->unreadableDate,
                (wellFormed ? "there is no such day: " : "not a date in the form yyyy-mm-dd: ") +
                    std::string(c.date));
    }
  }
}

// The lower limit is the current day itself, accepted from its first second to its last. The
// address carries the stations in pinyin and leaves the page value empty, which asks for the first
// page.
TEST(RemainingQueryCheck, AcceptedInputGivesTheFirstPageAddress) {
  struct Case {
    const char* what;
    const char* now;
    const char* date;
    const char* train;
    const char* address;
  };
  // The train number is escaped for the address, so the space in "K 1" becomes %20. Without one,
  // the checi parameter is still present but empty.
  const Case cases[] = {
      {"today, at midnight", "2011-01-20 00:00:00", "2011-01-20", "",
       "http://h:8/beijing-shanghai.html?date=2011-01-20&checi=&page="},
      {"today, a second before midnight", "2011-01-20 23:59:59", "2011-01-20", "D5",
       "http://h:8/beijing-shanghai.html?date=2011-01-20&checi=D5&page="},
      {"tomorrow", "2011-01-20 23:59:59", "2011-01-21", "K 1",
       "http://h:8/beijing-shanghai.html?date=2011-01-21&checi=K%201&page="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string start = utf8ToGbk("北京"), arrival = utf8ToGbk("上海");
    // The host is passed with its port, and both must reach the address unchanged.
    const RemainingQueryCheck checked =
        prepareRemainingQuery({start, arrival, c.date, c.train}, "h:8", at(c.now));
    const auto* query = std::get_if<PreparedRemainingQuery>(&checked);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->address, c.address);
    // The accepted date is also handed back on its own, in the form it was typed.
    EXPECT_EQ(query->date, c.date);
  }
}

}  // namespace
}  // namespace corvaly
