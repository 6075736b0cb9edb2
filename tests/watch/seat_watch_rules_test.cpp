// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/seat_watch_rules.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/gbk.h"
#include "remaining/remaining_filter.h"

namespace corvaly {
namespace {

// Checks the rules that decide what a seat watch reports and when it asks again: reading a seat
// cell, the classes a train sells, departure windows, the hits SeatHitTracker finds from one pass
// to the next, and the waits SeatWatchPacer sets. The tests need neither a site nor real time;
// rows are built by hand and the pacer's clock is moved by the test. Classes are given as indexes
// into kSeatClasses, where 0 is hardSeat and 2 is hardSleeper. The tracker and the pacer carry
// state between calls, so the order of passes in their tests matters.
TEST(RemainingSeats, WhatCountsAsSeats) {
  // The whole cell must be 有 or a number above zero. Blanks around it and leading zeros do no
  // harm, but "5张" and "有票" do not count.
  const struct {
    const char* utf8;
    bool seats;
  } cases[] = {
      {"有", true},  {"1", true},    {"12", true},    {"007", true}, {" 5 ", true},
      {"--", false}, {"无", false},  {"", false},     {"0", false},  {"00", false},
      {"-1", false}, {"5张", false}, {"有票", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasSeats(utf8ToGbk(c.utf8)), c.seats) << c.utf8;
}

// A minimum seat count: 有 is always enough, a count must reach it.
TEST(RemainingSeats, AMinimumCountsTheSeats) {
  // The value is compared, not the text: "02" reaches 2 and "0000001" does not. Zero seats are no
  // seats even when the minimum is 0.
  const struct {
    const char* utf8;
    int least;
    bool seats;
  } cases[] = {
      {"有", 999, true},  {"1", 2, false},       {"2", 2, true},           {"02", 2, true},
      {"10", 9, true},    {"0", 0, false},        {"9999999", 999, true},   {"0000001", 2, false},
      {"--", 1, false},   {"无", 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasSeats(utf8ToGbk(c.utf8), c.least), c.seats) << c.utf8 << " " << c.least;
}

// Only "--" says that a train does not sell a class: 无 and 0 are sold out,
// an empty cell is unknown; those stay on offer.
TEST(RemainingSeats, ClassesTheTrainSells) {
  // Fills one cell per class through the member pointers of kSeatClasses, so seats needs at least
  // kSeatClassCount entries.
  const auto row = [](const char* trainNo, std::vector<const char*> seats) {
    RemainingTicketRow r;
    r.trainNo = trainNo;
    for (int c = 0; c < kSeatClassCount; ++c) r.*kSeatClasses[c].member = utf8ToGbk(seats[c]);
    return r;
  };
  // The blanks in " -- " are ignored, so K1 does not sell class 3; its 无 and 0 still count as sold
  // classes, which gives 0, 2 and 4.
  const struct {
    RemainingTicketRow row;
    std::vector<int> sold;
  } cases[] = {
      {row("G1", {"--", "--", "--", "--", "有"}), {4}},
      {row("K1", {"12", "--", "无", " -- ", "0"}), {0, 2, 4}},
      {row("T1", {"", "1", "2", "3", "4"}), {0, 1, 2, 3, 4}},
      {row("D1", {"--", "--", "--", "--", "--"}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(soldSeatClasses(c.row), c.sold) << c.row.trainNo;

  // A train listed twice sells a class when either of its rows does.
  const std::vector<RemainingTicketRow> rows = {row("G1", {"--", "--", "--", "--", "有"}),
                                                row("G1", {"--", "--", "5", "--", "--"}),
                                                row("K1", {"1", "--", "--", "--", "--"})};
  // G1 sells class 4 by its first row and 2 by its second, so of 0, 2 and 3 only 2 is sold. The
  // result keeps the watched order, and letter case does not matter. A train that is not listed
  // has no unsold classes either; only listsTrain tells it from one that sells them all.
  const struct {
    const char* train;
    std::vector<int> watched, unsold;
    bool listed;
  } watches[] = {
      {"G1", {0, 2, 3}, {0, 3}, true},
      {"g1", {2, 4}, {}, true},
      {"K1", {3, 0, 1}, {3, 1}, true},
      {"X9", {0, 1}, {}, false},
  };
  for (const auto& w : watches) {
    EXPECT_EQ(unsoldSeatClasses(rows, w.train, w.watched), w.unsold) << w.train;
    EXPECT_EQ(listsTrain(rows, w.train), w.listed) << w.train;
  }
}

// Names are passed as UTF-8 here, unlike the cells given to hasSeats. 无座 is not taken as another
// name for 站票.
TEST(RemainingSeats, ClassNames) {
  EXPECT_EQ(seatClassIndex("硬座"), 0);
  EXPECT_EQ(seatClassIndex("站票"), 4);
  EXPECT_EQ(seatClassIndex("无座"), std::nullopt);
  EXPECT_EQ(seatClassIndex(""), std::nullopt);
}

// Times are minutes after midnight, so 23:59 is 1439. The form is strictly two digits, colon, two
// digits; even a trailing blank is refused.
TEST(RemainingDepartWindow, ClockTimes) {
  EXPECT_EQ(readClockTime("00:00"), 0);
  EXPECT_EQ(readClockTime("23:59"), 23 * 60 + 59);
  for (const char* bad : {"24:00", "12:60", "8:30", "08:3", "0830", "08-30", "08:30 ", "", "ab:cd"})
    EXPECT_EQ(readClockTime(bad), std::nullopt) << bad;
}

TEST(RemainingDepartWindow, BothEndsIncludedAcrossMidnightAndAlone) {
  const auto at = [](const char* t) { return readClockTime(t); };
  // With 22:00 to 06:00 the start is the later one, so the window holds what is at or after 22:00
  // or at or before 06:00. Equal ends hold that one minute, not the whole day. A window without
  // ends takes even an empty time, but once an end is set a time that cannot be read is outside.
  const struct {
    DepartWindow window;
    const char* depart;
    bool inside;
  } cases[] = {
      {{at("08:00"), at("12:00")}, "08:00", true},
      {{at("08:00"), at("12:00")}, "12:00", true},
      {{at("08:00"), at("12:00")}, "07:59", false},
      {{at("08:00"), at("12:00")}, "12:01", false},
      {{at("22:00"), at("06:00")}, "22:00", true},
      {{at("22:00"), at("06:00")}, "23:59", true},
      {{at("22:00"), at("06:00")}, "00:00", true},
      {{at("22:00"), at("06:00")}, "06:00", true},
      {{at("22:00"), at("06:00")}, "06:01", false},
      {{at("22:00"), at("06:00")}, "21:59", false},
      {{at("22:00"), at("06:00")}, "12:00", false},
      {{at("09:30"), at("09:30")}, "09:30", true},
      {{at("09:30"), at("09:30")}, "09:31", false},
      {{at("18:00"), {}}, "23:59", true},
      {{at("18:00"), {}}, "17:59", false},
      {{{}, at("07:00")}, "00:00", true},
      {{{}, at("07:00")}, "07:01", false},
      {{}, "", true},
      {{at("08:00"), {}}, "", false},
      {{at("08:00"), {}}, "bad", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.window.contains(c.depart), c.inside) << c.depart;
}

// The hard sleeper cell comes first because the tracker tests mostly vary that one. Hard seat is
// not sold unless given, and the other classes are left unfilled.
RemainingTicketRow row(const char* trainNo, const char* hardSleeper, const char* depart = "08:00",
                       const char* hardSeat = "--") {
  RemainingTicketRow r;
  r.trainNo = trainNo;
  r.departTime = depart;
  r.hardSeat = utf8ToGbk(hardSeat);
  r.hardSleeper = utf8ToGbk(hardSleeper);
  return r;
}

// Keeps the order of the hits, so comparing the names also checks the order in which they are
// reported.
std::vector<std::string> hitNames(const std::vector<SeatHit>& hits) {
  std::vector<std::string> names;
  for (const SeatHit& h : hits) names.push_back(h.row.trainNo + "/" + kSeatClasses[h.seatClass].field);
  return names;
}

using Names = std::vector<std::string>;

TEST(SeatHitTracker, SeatsAppearStayGoAndComeBack) {
  // The train is named in lower case and must still match the K101 of the rows.
  const SeatWatchScope scope{{"k101"}, {2}, {}, std::string(kInitialClassFilter)};
  // One tracker sees all the pages in turn, since a hit depends on what the passes before it
  // found.
  SeatHitTracker tracker;
  const std::vector<std::vector<RemainingTicketRow>> pages = {
      {row("K101", "--")},  // none
      {row("K101", "5")},   // appear: hit
      {row("K101", "7")},   // 5 becoming 7: the same hit
      {row("K101", "有")},  // still seats
      {},                   // train missing: changes nothing
      {row("K101", "3")},
      {row("K101", "无")},  // gone
      {row("K101", "00")},
      {row("K101", "有")},                   // back: hit again
      {row("K101", "0"), row("K101", "2")},  // listed twice: seats in either row
      {row("K101", "")},
      {row("K101", "0"), row("K101", "2")},  // back again
  };
  // Hits come at passes 1, 8 and 11, counted from 0. Pass 5 gives none because the empty page
  // before it left the seats marked as there. Pass 9 gives none because one of the two rows still
  // has seats. The empty cell of pass 10 counts as gone, so pass 11 hits again.
  const std::vector<Names> expected = {
      {}, {"K101/hardSleeper"}, {}, {}, {}, {}, {}, {}, {"K101/hardSleeper"}, {}, {}, {"K101/hardSleeper"}};
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_EQ(hitNames(tracker.pass(pages[i], scope)), expected[i]) << i;
}

// Fewer seats than the minimum are none: the hit comes when the minimum is
// reached, and again only after a pass below it.
TEST(SeatHitTracker, AMinimumDecidesWhenSeatsAreThere) {
  // The last member is the minimum, 3 seats.
  const SeatWatchScope scope{{"K101"}, {2}, {}, std::string(kInitialClassFilter), 3};
  SeatHitTracker tracker;
  const char* const cells[] = {"2", "3", "5", "2", "有", "4"};
  // 3 reaches the minimum and hits, 5 is the same hit, 2 falls below it, 有 hits again and 4
  // continues that hit.
  const std::vector<Names> expected = {{}, {"K101/hardSleeper"}, {}, {}, {"K101/hardSleeper"}, {}};
  for (size_t i = 0; i < std::size(cells); ++i)
    EXPECT_EQ(hitNames(tracker.pass({row("K101", cells[i])}, scope)), expected[i]) << cells[i];
}

TEST(SeatHitTracker, WatchesOnlyItsTrainsClassesAndWindow) {
  // The last row has seats but no train number and must not be reported in any of the cases below.
  const std::vector<RemainingTicketRow> page = {row("K101", "5", "07:00", "9"), row("T7", "有", "23:10"),
                                                row("G1", "1", "09:00"), row("1461", "2", "10:00"),
                                                row("", "3")};
  const std::string all(kInitialClassFilter);
  // A new tracker for every scope, so that seats found under one scope do not silence the next.
  const auto hitsOf = [&](SeatWatchScope scope) { return hitNames(SeatHitTracker().pass(page, scope)); };
  EXPECT_EQ(hitsOf({{}, {2}, {}, all}),
            (Names{"K101/hardSleeper", "T7/hardSleeper", "G1/hardSleeper", "1461/hardSleeper"}));
  // A row gives one hit for each watched class with seats: K101 gives two, the hard seat first.
  EXPECT_EQ(hitsOf({{}, {0, 2}, {}, all}), (Names{"K101/hardSeat", "K101/hardSleeper", "T7/hardSleeper",
                                                  "G1/hardSleeper", "1461/hardSleeper"}));
  // The filter lets K and T trains through and drops G1 and the train with a bare number, 1461.
  EXPECT_EQ(hitsOf({{}, {2}, {}, "KT"}), (Names{"K101/hardSleeper", "T7/hardSleeper"}));
  // Named trains are watched whatever the class boxes say.
  EXPECT_EQ(hitsOf({{"t7", "G1"}, {2}, {}, ""}), (Names{"T7/hardSleeper", "G1/hardSleeper"}));
  // The window crosses midnight: 07:00 and 23:10 are inside, 09:00 and 10:00 are not.
  EXPECT_EQ(hitsOf({{}, {2}, {readClockTime("22:00"), readClockTime("08:00")}, all}),
            (Names{"K101/hardSleeper", "T7/hardSleeper"}));
  EXPECT_EQ(hitsOf({{}, {3}, {}, all}), Names{});
}

TEST(SeatWatchPacer, BacksOffAndRecoversOnAFakeClock) {
  // The pacer's callback reads this variable by reference, so setting it changes the waits that
  // follow.
  double jitter = 0;
  SeatWatchPacer pacer(60, [&] { return jitter; });
  Clock clock(QDateTime(QDate(2026, 12, 14), QTime(23, 0)));
  // Each pass ends when the one before made it due; returns the wait in seconds.
  const auto pass = [&](bool succeeded) {
    const QDateTime due = pacer.afterPass(succeeded, clock.now());
    const qint64 wait = clock.now().msecsTo(due);
    clock.advance(wait);
    return wait / 1000;
  };
  EXPECT_EQ(pass(true), 60);
  // Each failure in a row doubles the interval of 60 seconds: 120, 240, 480, then 600 instead of
  // 960, as that is the cap.
  EXPECT_EQ(pass(false), 120);
  EXPECT_EQ(pass(false), 240);
  EXPECT_EQ(pass(false), 480);
  EXPECT_EQ(pass(false), 600);
  jitter = 1;  // the cap holds with the jitter too
  EXPECT_EQ(pass(false), 600);
  EXPECT_EQ(pacer.failuresInARow(), 5);
  // A success goes back to the interval at once. Full jitter shifts a wait by a fifth: 60 becomes
  // 72 with 1 and 48 with -1.
  EXPECT_EQ(pass(true), 72);
  jitter = -1;
  EXPECT_EQ(pass(true), 48);
  // The success before it cleared the count, so this is a first failure again: 120 less a fifth is
  // 96.
  EXPECT_EQ(pass(false), 96);
  jitter = 0;
  EXPECT_EQ(pass(true), 60);
  EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 12, 14), QTime(23, 0))
                             .addSecs(60 + 120 + 240 + 480 + 600 + 600 + 72 + 48 + 96 + 60));

  // An interval past the cap is never shortened by a failure.
  SeatWatchPacer slow(900, [] { return 0.0; });
  // 900 is neither doubled nor cut down to the cap of 600.
  EXPECT_EQ(clock.now().msecsTo(slow.afterPass(false, clock.now())), 900 * 1000);
}

}  // namespace
}  // namespace corvaly
