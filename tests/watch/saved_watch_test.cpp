// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/saved_watch.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/gbk.h"

namespace corvaly {
namespace {

// Checks how checkWatchInput turns the texts of a WatchInput into either a SavedWatch or a
// WatchInputProblem, and how watchToJson and watchFromJson carry a SavedWatch to JSON and back.
// Tests start from the valid input of beijingShanghai and change what they are about, so a
// differing result comes from that change. The JSON tests get their watch from checkWatchInput
// too, so they rest on the input checks. The clock stands at 2026-12-20 23:59, which keeps the
// December dates ahead and 2026-12-19 past whatever the real day is. The 15 passed with it is the
// shortest interval accepted, in seconds.
const Clock kClock(QDateTime(QDate(2026, 12, 20), QTime(23, 59)));

// Only the stations and dates are given; the other fields keep their defaults, which lets the
// first test see what is filled in. Station names must be GBK, while the literals here are UTF-8.
WatchInput beijingShanghai() {
  WatchInput in;
  in.from = utf8ToGbk("北京");
  in.to = utf8ToGbk("上海");
  in.dates = "2026-12-24..2026-12-26";
  return in;
}

TEST(SavedWatchInput, DefaultsFillWhatWasNotGiven) {
  const WatchInputCheck checked = checkWatchInput(beijingShanghai(), 15, kClock);
  ASSERT_TRUE(std::holds_alternative<SavedWatch>(checked));
  const SavedWatch& w = std::get<SavedWatch>(checked);
  EXPECT_EQ(gbkToUtf8(w.name), "北京-上海");
  // A range includes both its ends: 24, 25 and 26 December make three dates.
  EXPECT_EQ(w.dates.size(), 3u);
  // Seats that were not given mean all five classes; seats given as an empty text are a fault, as
  // the "no class" case below shows.
  EXPECT_EQ(w.seatClasses, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(w.minSeats, 1);
  // An interval that was not given is left open, not replaced by the lower limit of 15.
  EXPECT_FALSE(w.intervalSeconds);
  EXPECT_TRUE(w.trains.empty());
  EXPECT_FALSE(w.paused);
  EXPECT_FALSE(w.ringMinutes);
  EXPECT_FALSE(w.ringInQuietHours);
}

TEST(SavedWatchInput, RingTakesItsMinutesAndItsQuietHours) {
  WatchInput in = beijingShanghai();
  in.ring = true;
  const SavedWatch plain = std::get<SavedWatch>(checkWatchInput(in, 15, kClock));
  // Asking for a ring without saying for how long takes the default.
  EXPECT_EQ(plain.ringMinutes, kDefaultRingMinutes);
  EXPECT_FALSE(plain.ringInQuietHours);
  // The same input is checked again with two more fields set, so the two watches differ in their
  // ring alone. 60 is also the longest ring tested as valid; 61 is refused below.
  in.ringMinutes = "60";
  in.ringInQuietHours = true;
  const SavedWatch night = std::get<SavedWatch>(checkWatchInput(in, 15, kClock));
  EXPECT_EQ(night.ringMinutes, 60);
  EXPECT_TRUE(night.ringInQuietHours);
  // The sound does not change what is asked: the watch's passes run on.
  EXPECT_TRUE(night.sameQuery(plain));
}

TEST(SavedWatchInput, ListsAreSplitAndKeptOnce) {
  WatchInput in = beijingShanghai();
  // Entries may hold several numbers, split at a comma, a full-width comma or a blank. These three
  // give six numbers; k101 becomes K101 in upper case and is dropped as a repeat, which leaves
  // five in the order they first came.
  in.trains = {"K101,T107", "k101", utf8ToGbk("Z5，T109 1461")};
  // The classes keep the order given, not that of their indexes: 3, 2, 3 becomes 3, 2.
  in.seats = utf8ToGbk("软卧, 硬卧,软卧");
  // A start later than the end is no fault: the window runs over midnight.
  in.departAfter = "22:00";
  in.departBefore = "06:00";
  in.minSeats = "2";
  in.interval = "30";
  in.name = utf8ToGbk("回家");
  const SavedWatch w = std::get<SavedWatch>(checkWatchInput(in, 15, kClock));
  EXPECT_EQ(w.trains, (std::vector<std::string>{"K101", "T107", "Z5", "T109", "1461"}));
  EXPECT_EQ(w.seatClasses, (std::vector<int>{3, 2}));
  EXPECT_EQ(departWindowText(w.window), "22:00-06:00");
  EXPECT_EQ(w.minSeats, 2);
  EXPECT_EQ(w.intervalSeconds, 30);
  EXPECT_EQ(gbkToUtf8(w.name), "回家");
}

// Each fault names its field, for the editor's hint, and says in the
// command line's words what that field wants.
TEST(SavedWatchInput, EachFaultNamesItsField) {
  // Each case spoils a valid input so that a single fault is there to be reported, and tells which
  // field and message must come of it.
  struct Case {
    const char* name;
    std::function<void(WatchInput&)> spoil;
    WatchField field;
    const char* message;  // the start of the command line's message
  };
  // Several cases sit just outside a limit: 0 and 1000 seats, 14 seconds, 0 and 61 ring minutes,
  // 24:00. In a list one bad entry is enough, as in "G101,@@", and a range fails when its first
  // day has passed even if later days have not. Two equal stations are blamed on To.
  const Case cases[] = {
      {"no from", [](WatchInput& in) { in.from.clear(); }, WatchField::From, "FROM is empty"},
      {"unknown to", [](WatchInput& in) { in.to = utf8ToGbk("火星"); }, WatchField::To,
       "TO: no such station"},
      {"bad day", [](WatchInput& in) { in.dates = "2026-12-24,2026-1-01"; }, WatchField::Dates, "not a date"},
      {"no such day", [](WatchInput& in) { in.dates = "2026-02-30"; }, WatchField::Dates,
       "there is no such day"},
      {"past day", [](WatchInput& in) { in.dates = "2026-12-19..2026-12-22"; }, WatchField::Dates,
       "DATE has passed"},
      {"same station", [](WatchInput& in) { in.to = in.from; }, WatchField::To,
       "FROM and TO are the same station"},
      {"no train number", [](WatchInput& in) { in.trains = {"G101,@@"}; }, WatchField::Trains,
       "--train wants train numbers"},
      {"train split by a blank", [](WatchInput& in) { in.trains = {"G 1"}; }, WatchField::Trains,
       "--train wants train numbers"},
      {"train too long", [](WatchInput& in) { in.trains = {"G1234567"}; }, WatchField::Trains,
       "--train wants train numbers"},
      {"train in Chinese", [](WatchInput& in) { in.trains = {utf8ToGbk("高铁1")}; }, WatchField::Trains,
       "--train wants train numbers"},
      {"unknown class", [](WatchInput& in) { in.seats = utf8ToGbk("卧铺"); }, WatchField::Seats,
       "--seats wants"},
      {"no class", [](WatchInput& in) { in.seats = ""; }, WatchField::Seats, "--seats wants"},
      {"bad time", [](WatchInput& in) { in.departBefore = "24:00"; }, WatchField::DepartBefore,
       "--depart-before wants"},
      {"zero seats", [](WatchInput& in) { in.minSeats = "0"; }, WatchField::MinSeats, "--min-seats wants"},
      {"many seats", [](WatchInput& in) { in.minSeats = "1000"; }, WatchField::MinSeats, "--min-seats wants"},
      {"short interval", [](WatchInput& in) { in.interval = "14"; }, WatchField::Interval,
       "--interval wants"},
      {"name on two lines", [](WatchInput& in) { in.name = "a\nb"; }, WatchField::Name, "--name wants"},
      {"ring for no time", [](WatchInput& in) { in.ring = true; in.ringMinutes = "0"; }, WatchField::Ring,
       "--ring wants"},
      {"ring for hours", [](WatchInput& in) { in.ring = true; in.ringMinutes = "61"; }, WatchField::Ring,
       "--ring wants"},
      {"quiet hours without ring", [](WatchInput& in) { in.ringInQuietHours = true; }, WatchField::Ring,
       "--ring-in-quiet-hours goes with --ring"},
      {"sale time of no day", [](WatchInput& in) { in.saleTime = "24:00"; }, WatchField::SaleTime,
       "--sale-time wants"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh input for each case keeps one fault from hiding the next.
    WatchInput in = beijingShanghai();
    c.spoil(in);
    const WatchInputCheck checked = checkWatchInput(in, 15, kClock);
    // std::get throws on the wrong alternative, so the kind of result is asserted first.
    ASSERT_TRUE(std::holds_alternative<WatchInputProblem>(checked));
    const WatchInputProblem& problem = std::get<WatchInputProblem>(checked);
    EXPECT_EQ(problem.field, c.field);
    EXPECT_TRUE(problem.message.starts_with(c.message)) << problem.message;
    // Here a hint need only exist; the next test compares the wording.
    EXPECT_FALSE(problem.hint.empty());
  }
}

// The editor's hint names the reason as the command line does.
TEST(SavedWatchInput, TheHintSaysWhatIsWrong) {
  // The first five rows spoil the dates, the other five the interval. 24 December to 1 March is 8
  // + 31 + 28 + 1 = 68 days, over the 60 allowed. "-20" gets the hint for text that is no whole
  // number, not the one for too short, and 99999999999, too big for 32 bits, still gets the hint
  // for too long.
  const struct {
    const char* dates;
    const char* interval;
    const char* hint;
  } cases[] = {
      {"2026-02-30", "", "没有 2026-02-30 这一天，请检查月和日！"},
      {"2026-12-27..2026-12-24", "", "日期范围的结束早于开始，请把早的日期写在前面！"},
      {"2026-12-24..2027-03-01", "", "一次最多提醒 60 天，请缩短日期范围！"},
      {"24.12.2026", "", "日期请按 yyyy-mm-dd 填写，多个日期用逗号隔开，或写 起..止！"},
      {" ", "", "请输入日期！"},
      {"2026-12-24", "abc", "查询间隔请填整数秒，15 到 86400！"},
      {"2026-12-24", "-20", "查询间隔请填整数秒，15 到 86400！"},
      {"2026-12-24", "14", "查询间隔至少 15 秒！"},
      {"2026-12-24", "86401", "查询间隔最多 86400 秒（一天）！"},
      {"2026-12-24", "99999999999", "查询间隔最多 86400 秒（一天）！"},
  };
  for (const auto& c : cases) {
    WatchInput in = beijingShanghai();
    in.dates = c.dates;
    in.interval = c.interval;
    const WatchInputCheck checked = checkWatchInput(in, 15, kClock);
    ASSERT_TRUE(std::holds_alternative<WatchInputProblem>(checked)) << c.dates << " " << c.interval;
    EXPECT_EQ(gbkToUtf8(std::get<WatchInputProblem>(checked).hint), c.hint) << c.dates << " " << c.interval;
  }
  // With 86401 refused above, this fixes the upper limit as included.
  WatchInput longest = beijingShanghai();
  longest.interval = "86400";
  EXPECT_TRUE(std::holds_alternative<SavedWatch>(checkWatchInput(longest, 15, kClock)));
}

TEST(SavedWatchJson, RoundTripKeepsUnknownMembers) {
  WatchInput in = beijingShanghai();
  in.trains = {"T107"};
  in.seats = utf8ToGbk("硬卧");
  in.departAfter = "20:00";
  in.minSeats = "3";
  in.saleTime = "15:30";
  SavedWatch w = std::get<SavedWatch>(checkWatchInput(in, 15, kClock));
  // Sale times are kept as minutes after midnight: 15:30 is 930.
  EXPECT_EQ(w.saleMinutes, 15 * 60 + 30);
  w.paused = true;
  w.ringMinutes = 10;
  w.ringInQuietHours = true;
  // Stands for a member the reader does not know; it must survive reading and writing.
  w.unknown.insert("colour", "red");
  const QJsonObject json = watchToJson(w);
  // Classes are written by name, in Unicode, not by index or in GBK.
  EXPECT_EQ(json.value("seats").toArray().at(0).toString(), QStringLiteral("硬卧"));
  EXPECT_FALSE(json.contains("departBefore"));
  EXPECT_EQ(json.value("ringMinutes").toInt(), 10);
  EXPECT_EQ(json.value("saleTime").toString(), QStringLiteral("15:30"));
  const auto back = watchFromJson(json);
  // gtest evaluates the streamed part only on failure, when the result does hold the error text;
  // otherwise this std::get would throw.
  ASSERT_TRUE(std::holds_alternative<SavedWatch>(back)) << std::get<std::string>(back);
  const SavedWatch& read = std::get<SavedWatch>(back);
  // sameQuery ignores the ring, so the ring members need their own checks below.
  EXPECT_TRUE(read.sameQuery(w));
  EXPECT_EQ(read.name, w.name);
  EXPECT_TRUE(read.paused);
  EXPECT_EQ(read.ringMinutes, 10);
  EXPECT_TRUE(read.ringInQuietHours);
  // Members the reader understands must not be kept among the unknown ones as well.
  EXPECT_FALSE(read.unknown.contains("ringMinutes"));
  EXPECT_FALSE(read.unknown.contains("saleTime"));
  EXPECT_EQ(read.unknown.value("colour").toString(), QStringLiteral("red"));
  EXPECT_EQ(watchToJson(read), json);
}

// Ring and sale time are written only when set. Their absence reads as unset, and writing again
// must not add them.
TEST(SavedWatchJson, AListWithoutRingMembersReadsAsNoRingAndStaysSo) {
  const QJsonObject old = watchToJson(std::get<SavedWatch>(checkWatchInput(beijingShanghai(), 15, kClock)));
  EXPECT_FALSE(old.contains("ringMinutes"));
  EXPECT_FALSE(old.contains("ringInQuietHours"));
  EXPECT_FALSE(old.contains("saleTime"));
  const SavedWatch read = std::get<SavedWatch>(watchFromJson(old));
  EXPECT_FALSE(read.saleMinutes);
  EXPECT_FALSE(read.ringMinutes);
  EXPECT_FALSE(read.ringInQuietHours);
  EXPECT_EQ(watchToJson(read), old);
}

TEST(SavedWatchJson, AMemberThatCannotBeReadIsNamed) {
  const QJsonObject good = watchToJson(std::get<SavedWatch>(checkWatchInput(beijingShanghai(), 15, kClock)));
  // A wrong type is refused like a wrong value: "5" is not taken for a number, nor 1 for true. A
  // bad list element is named by its index from zero, so the second date is dates[1], while an
  // empty list is named as a whole.
  const struct {
    const char* member;
    QJsonValue value;
    const char* place;
  } cases[] = {
      {"name", QJsonValue(3), "name"},
      {"dates", QJsonArray{"2026-12-24", "24.12.2026"}, "dates[1]"},
      {"dates", QJsonArray{}, "dates"},
      {"seats", QJsonArray{"卧铺"}, "seats[0]"},
      {"departAfter", "8:00", "departAfter"},
      {"minSeats", 0, "minSeats"},
      {"paused", "no", "paused"},
      {"ringMinutes", 0, "ringMinutes"},
      {"ringMinutes", "5", "ringMinutes"},
      {"ringInQuietHours", 1, "ringInQuietHours"},
      {"saleTime", "3pm", "saleTime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    QJsonObject spoiled = good;
    // insert replaces a member that is there and adds one that is not, such as saleTime.
    spoiled.insert(c.member, c.value);
    const auto read = watchFromJson(spoiled);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    // The colon is part of the comparison, so "dates" cannot pass for "dates[1]".
    EXPECT_TRUE(std::get<std::string>(read).starts_with(std::string(c.place) + ": "))
        << std::get<std::string>(read);
  }
}

}  // namespace
}  // namespace corvaly
