// SPDX-License-Identifier: GPL-3.0-or-later
// A change of trains: the stations worth changing at, the stations that are
// one place, and the plans the change windows allow.

#include "remaining/transfer_plans.h"

#include <gtest/gtest.h>

#include "core/gbk.h"
#include "remaining/change_stations.h"

namespace corvaly {
namespace {

// Names go in as GBK and come back as UTF-8, so the table and any failure stay readable. A
// matching prefix is not enough to shorten a name: 山海关 and 东方红 come back whole.
TEST(ChangeStations, AStationBelongsToTheCityItsNameStartsWith) {
  const struct {
    const char* station;
    const char* city;
  } cases[] = {
      {"上海虹桥", "上海"}, {"上海", "上海"}, {"南京南", "南京"},   {"济南西", "济南"},
      {"洛阳龙门", "洛阳"}, {"天津", "天津"}, {"山海关", "山海关"},  // no station is named 山海
      {"东方红", "东方红"},  // 东方 is a station, but no city of stations by quarter
  };
  for (const auto& c : cases) EXPECT_EQ(gbkToUtf8(stationCity(utf8ToGbk(c.station))), c.city) << c.station;
  // Neither name is the bare city name, so the two match only through the city that both reduce
  // to.
  EXPECT_TRUE(oneCity(utf8ToGbk("上海虹桥"), utf8ToGbk("上海南")));
  EXPECT_FALSE(oneCity(utf8ToGbk("南京南"), utf8ToGbk("上海")));
}

// Each stop gets the same -1, -1, 0, so only the names and their order tell the stops apart.
std::vector<TrainStop> stopsOf(std::initializer_list<const char*> stations) {
  std::vector<TrainStop> stops;
  for (const char* s : stations) stops.push_back({utf8ToGbk(s), -1, -1, 0});
  return stops;
}

// 济南西 counts 3, once for each train that reaches 上海. 天津 stays at 1 because the 德州 train adds
// nothing. 北京西 lies in the departure city and 杭州 comes after 上海南, so neither is listed. Ties stand
// in the order first met, and 南京, also with 1, falls to the limit of 4.
TEST(ChangeStations, RankedByHowManyDirectTrainsStopThere) {
  const std::vector<std::vector<TrainStop>> trains = {
      stopsOf({"北京南", "北京西", "天津南", "济南西", "南京南", "上海虹桥"}),
      stopsOf({"北京", "天津", "济南西", "南京", "上海南", "杭州"}),
      stopsOf({"北京南", "济南西", "上海虹桥"}),
      stopsOf({"北京", "德州", "天津"}),  // not to 上海: none of its stops
  };
  const std::vector<ChangeStation> ranked =
      rankChangeStations(trains, utf8ToGbk("北京"), utf8ToGbk("上海"), 4);
  std::vector<std::pair<std::string, int>> got;
  for (const ChangeStation& c : ranked) got.emplace_back(gbkToUtf8(c.station), c.trains);
  const std::vector<std::pair<std::string, int>> expected = {
      {"济南西", 3}, {"天津南", 1}, {"南京南", 1}, {"天津", 1}};
  EXPECT_EQ(got, expected);
}

// Leaves arriveTime unset, so the arrival has to come from the departure plus the duration.
TransferLeg leg(const char* train, const char* from, const char* to, const char* depart, const char* duration,
                int day = 0) {
  TransferLeg l;
  l.row.trainNo = train;
  l.row.fromStation = utf8ToGbk(from);
  l.row.toStation = utf8ToGbk(to);
  l.row.departTime = depart;
  l.row.distanceDuration = utf8ToGbk(std::string("300公里 - ") + duration);
  l.day = day;
  return l;
}

// Keeps the order of the plans, so a comparison checks the ranking as well as the choice.
std::vector<std::string> secondTrains(const std::vector<TransferPlan>& plans) {
  std::vector<std::string> trains;
  for (const TransferPlan& p : plans) trains.push_back(p.second.row.trainNo);
  return trains;
}

TEST(TransferPlans, TheChangeLiesInTheWindowAndAcrossACityTakesLonger) {
  // Arrives at 南京南 at 10:00.
  const std::vector<TransferLeg> first = {leg("G1", "北京南", "南京南", "07:00", "3小时0分")};
  // The S and C numbers give the minutes after 10:00. They stand in pairs a minute either side of
  // a bound: 30 and 360 minutes at the same station, at least 90 between stations of one city.
  const std::vector<TransferLeg> second = {
      leg("S29", "南京南", "上海", "10:29", "1小时"),  leg("S30", "南京南", "上海", "10:30", "1小时"),
      leg("S360", "南京南", "上海", "16:00", "1小时"), leg("S361", "南京南", "上海", "16:01", "1小时"),
      leg("C89", "南京", "上海", "11:29", "1小时"),    leg("C90", "南京", "上海", "11:30", "1小时"),
      leg("X", "镇江", "上海", "11:00", "1小时"),      leg("Y", "南京南", "上海", "10:45", "1小时", 1),
      leg("G1", "南京南", "上海", "10:40", "1小时"),  // the same train
  };
  const std::vector<TransferPlan> plans = joinTransferLegs(first, second, ChangeWindow{}, 10);
  EXPECT_EQ(secondTrains(plans), (std::vector<std::string>{"S30", "C90", "S360"}));
  // Stops the test here on a wrong count, since the lines below index into the plans.
  ASSERT_EQ(plans.size(), 3u);
  EXPECT_FALSE(plans[0].acrossCity);
  EXPECT_TRUE(plans[1].acrossCity);
  EXPECT_EQ(plans[1].changeMinutes, 90);

  // A wider window takes the next day's train; a shorter limit keeps the first.
  EXPECT_EQ(secondTrains(joinTransferLegs(first, second, {10, 25 * 60, 60}, 2)),
            (std::vector<std::string>{"S29", "S30"}));
  // Y leaves 24 hours 45 minutes after the arrival, 1485 minutes, which fits the widened 1500. It
  // also arrives last, so it ranks at the back.
  EXPECT_EQ(joinTransferLegs(first, second, {10, 25 * 60, 60}, 100).back().second.row.trainNo, "Y");
}

TEST(TransferPlans, ALateArrivalChangesToTheNextDay) {
  // Arrives at 23:50 after a run of 26 hours: on the day after next.
  const std::vector<TransferLeg> first = {leg("K1", "北京", "南京", "21:50", "26小时0分"),
                                          leg("K3", "北京", "南京", "21:00", "2小时50分")};
  const std::vector<TransferLeg> second = {leg("D1", "南京", "上海", "00:40", "2小时", 0),
                                           leg("D1", "南京", "上海", "00:40", "2小时", 1),
                                           leg("D1", "南京", "上海", "00:40", "2小时", 2)};
  // K3 arrives at minute 1430 and D1 of day 1 leaves at 1480, a change of 50. D1 of day 0 has
  // already gone, and that of day 2 is beyond the window.
  const std::vector<TransferPlan> plans = joinTransferLegs(first, second, ChangeWindow{}, 10);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].first.row.trainNo, "K3");
  EXPECT_EQ(plans[0].second.day, 1);
  // K1 arrives at 1310 + 1560 = 2870, and D1 of day 2 leaves at 2 * 1440 + 40 = 2920.
  EXPECT_EQ(plans[1].second.day, 2);
  EXPECT_EQ(plans[1].changeMinutes, 50);
}

TEST(TransferPlans, PlansRankByArrivalThenTotalTime) {
  const std::vector<TransferLeg> first = {leg("A1", "北京", "济南", "06:00", "4小时"),
                                          leg("A2", "北京", "济南", "08:00", "1小时50分"),
                                          leg("A3", "北京", "济南", "07:00", "3小时")};
  const std::vector<TransferLeg> second = {leg("B1", "济南", "上海", "11:00", "4小时"),
                                           leg("B2", "济南", "上海", "10:40", "5小时")};
  std::vector<std::pair<std::string, std::string>> got;
  for (const TransferPlan& p : joinTransferLegs(first, second, ChangeWindow{}, 10))
    got.emplace_back(p.first.row.trainNo, p.second.row.trainNo);
  // B1 arrives at 15:00 and B2 at 15:40, so the B1 plans lead although B2 leaves earlier. Within
  // each, the latest departure has the shortest total: with B1, 7 hours for A2, 8 for A3 and 9 for
  // A1.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"A2", "B1"}, {"A3", "B1"}, {"A1", "B1"}, {"A2", "B2"}, {"A3", "B2"}, {"A1", "B2"}};
  EXPECT_EQ(got, expected);
}

TEST(TransferPlans, ALegWithoutDurationArrivesByItsTimeOfDay) {
  TransferLeg night = leg("Z1", "北京", "南京", "22:00", "");
  // Removes the distance text that leg() writes even for an empty duration.
  night.row.distanceDuration.clear();
  night.row.arriveTime = "05:30";
  const std::optional<LegTimes> times = legTimes(night);
  ASSERT_TRUE(times);
  // 05:30 is earlier in the day than 22:00, so the arrival counts as the next day's: 1440 minutes
  // plus 330.
  EXPECT_EQ(times->arrives, 1440 + 330);
  // A departure with a single minute digit cannot be read, so there are no times at all.
  night.row.departTime = "22:0";
  EXPECT_FALSE(legTimes(night));
}

}  // namespace
}  // namespace corvaly
