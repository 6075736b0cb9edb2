// SPDX-License-Identifier: GPL-3.0-or-later
// The demo timetable and remaining-ticket sites tell one story: the same
// trains, stops, times and distances for every pair of stops, and runs whose
// nearer pairs are sold out while longer pairs of the same train still sell.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/gbk.h"
#include "pages/demo_trains.h"
#include "pages/remaining_site.h"
#include "pages/timetable_site.h"
#include "remaining/remaining_source.h"
#include "remaining/train_stops.h"
#include "stations/pinyin.h"
#include "timetable/timetable_page_kinds.h"
#include "timetable/timetable_reading.h"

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

std::string clockOf(int minutes) { return demo::demoClock(minutes); }

TEST(DemoSitesStory, EveryPairOfATrainAgreesWithItsTimetable) {
  const std::string host = "127.0.0.1:17812";
  // A high-speed train, a night train past midnight and a slow one, read as
  // the program reads the by-train page.
  for (const char* number : {"G101", "Z11", "K599"}) {
    const demo::DemoTrain* train = demo::demoTrainByNumber(number);
    ASSERT_NE(train, nullptr) << number;
    const std::optional<std::vector<TrainStop>> stops =
        readTrainStops(readTimetablePage(trainStopsPage(), demo::timetableTrainPage(host, number), host));
    ASSERT_TRUE(stops) << number;
    ASSERT_EQ(stops->size(), train->stops.size()) << number;
    for (size_t i = 0; i < stops->size(); ++i) {
      for (size_t j = i + 1; j < stops->size(); ++j) {
        const TrainStop& a = (*stops)[i];
        const TrainStop& b = (*stops)[j];
        const std::string pair =
            std::string(number) + " " + gbkToUtf8(a.station) + "-" + gbkToUtf8(b.station);
        const std::optional<RemainingTicketRow> row = rowOf(*train, i, j, "2026-12-14");
        ASSERT_TRUE(row) << pair;
        EXPECT_EQ(row->fromStation, a.station) << pair;
        EXPECT_EQ(row->toStation, b.station) << pair;
        EXPECT_EQ(row->departTime, clockOf(a.depart)) << pair;
        EXPECT_EQ(row->arriveTime, clockOf(b.arrive)) << pair;
        const int minutes = b.arrive - a.depart;
        EXPECT_EQ(row->distanceDuration,
                  utf8ToGbk(std::to_string(b.km - a.km) + "公里 - " + std::to_string(minutes / 60) + "小时" +
                            std::to_string(minutes % 60) + "分"))
            << pair;
        const std::vector<TimetableTrainRow> listed = readTimetablePage(
            stationToStationPage(),
            demo::timetableStationsPage(host, gbkToUtf8(a.station), gbkToUtf8(b.station)), host);
        const auto same = std::find_if(listed.begin(), listed.end(),
                                       [&](const TimetableTrainRow& r) { return r.trainNo == number; });
        ASSERT_NE(same, listed.end()) << pair;
        EXPECT_EQ(same->startTime, row->departTime) << pair;
        EXPECT_EQ(same->endTime, row->arriveTime) << pair;
        EXPECT_EQ(same->distance, std::to_string(b.km - a.km)) << pair;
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
