// SPDX-License-Identifier: GPL-3.0-or-later
// The demo timetable and remaining-ticket sites tell one story: the same
// trains, stops, times and distances for every pair of stops, and runs whose
// nearer pairs are sold out while longer pairs of the same train still sell.

#include <gtest/gtest.h>

#include <optional>

#include "core/gbk.h"
#include "pages/demo_trains.h"
#include "pages/remaining_site.h"
#include "remaining/remaining_source.h"
#include "stations/pinyin.h"

namespace corvaly {
namespace {

std::string pinyinOf(const std::string& station) { return stationPinyin(utf8ToGbk(station)); }

std::optional<RemainingTicketRow> rowOf(const demo::DemoTrain& train, size_t from, size_t to,
                                        const std::string& date, int churn = 0) {
  const std::string page = demo::remainingSitePage(
      pinyinOf(train.stops[from].station), pinyinOf(train.stops[to].station), date, train.number, "1", churn);
  RemainingRowWalk walk(page);
  for (int i = 0; i < walk.count(); ++i) {
    RemainingTicketRow row = readRemainingRow(walk.next());
    if (row.trainNo == train.number) return row;
  }
  return std::nullopt;
}

std::vector<std::string> seatsOf(const RemainingTicketRow& row) {
  return {row.hardSeat, row.softSeat, row.hardSleeper, row.softSleeper, row.standing};
}

bool hasSeats(const RemainingTicketRow& row) {
  for (const std::string& s : seatsOf(row))
    if (!s.empty() && s != "0" && s != utf8ToGbk("无") && s != "--") return true;
  return false;
}

TEST(DemoSitesStory, EveryPairOfATrainAgreesWithItsTimetable) {
  // A high-speed train, a night train past midnight and a slow one.
  for (const char* number : {"G101", "Z11", "K599"}) {
    const demo::DemoTrain* train = demo::demoTrainByNumber(number);
    ASSERT_NE(train, nullptr) << number;
    for (size_t i = 0; i < train->stops.size(); ++i) {
      for (size_t j = i + 1; j < train->stops.size(); ++j) {
        const demo::DemoStop& a = train->stops[i];
        const demo::DemoStop& b = train->stops[j];
        const std::optional<RemainingTicketRow> row = rowOf(*train, i, j, "2026-12-14");
        ASSERT_TRUE(row) << number << " " << a.station << "-" << b.station;
        EXPECT_EQ(row->fromStation, utf8ToGbk(a.station));
        EXPECT_EQ(row->toStation, utf8ToGbk(b.station));
        EXPECT_EQ(row->departTime, demo::demoClock(a.depart));
        EXPECT_EQ(row->arriveTime, demo::demoClock(b.arrive));
        EXPECT_EQ(row->distanceDuration.substr(0, row->distanceDuration.find(' ')),
                  utf8ToGbk(std::to_string(b.km - a.km) + "公里"));
      }
    }
  }
}

// The trains whose pair between their second and last-but-one stops is sold
// out in every class on the day while a longer pair of the same run sells.
std::vector<std::string> soldOutWithLongerSeats(const std::string& date, int churn) {
  std::vector<std::string> found;
  for (const demo::DemoTrain& train : demo::demoTrains()) {
    const size_t n = train.stops.size();
    if (n < 5) continue;
    const std::optional<RemainingTicketRow> direct = rowOf(train, 1, n - 2, date, churn);
    if (!direct || hasSeats(*direct)) continue;
    for (auto [from, to] : {std::pair<size_t, size_t>{0, n - 2}, {1, n - 1}, {0, n - 1}}) {
      const std::optional<RemainingTicketRow> longer = rowOf(train, from, to, date, churn);
      if (longer && hasSeats(*longer)) {
        found.push_back(train.number);
        break;
      }
    }
  }
  return found;
}

TEST(DemoSitesStory, SomeDirectPairsAreSoldOutWhileLongerOnesSellAndChurnMovesThem) {
  const std::vector<std::string> still = soldOutWithLongerSeats("2026-12-14", 0);
  EXPECT_GE(still.size(), 5u);
  EXPECT_NE(soldOutWithLongerSeats("2026-12-14", 1), still);
}

}  // namespace
}  // namespace corvaly
