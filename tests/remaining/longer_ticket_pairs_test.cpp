// SPDX-License-Identifier: GPL-3.0-or-later
// The pairs a longer ticket on the same train is asked for, and the days its
// stops fall on.

#include "remaining/longer_ticket_pairs.h"

#include <gtest/gtest.h>

#include <set>

#include "core/gbk.h"

namespace corvaly {
namespace {

// Checks two steps that feed each other: timetable rows are turned into stops whose times are
// minutes counted from midnight of the first day, and those stops yield the station pairs that
// cover a wanted ride. The night train supplies rows for the reading tests and for the day shift
// of a pair, since it crosses midnight twice. A second, generated train skips the reading step and
// has enough stops to test order, limit and completeness of the pairs.
TimetableStopRow stopRow(const std::string& station, const std::string& arrive, const std::string& depart,
                         const std::string& km) {
  TimetableStopRow row;
  row.station = utf8ToGbk(station);
  row.arriveTime = arrive;
  row.departTime = depart;
  row.distance = km;
  return row;
}

// A night train: it leaves 北京 at 22:30, passes midnight at 天津 and runs
// on through the next day past a second midnight.
std::vector<TimetableStopRow> nightTrain() {
  // The dashes stand where the train has no arrival or no departure, at its two ends. 南京 arrives
  // and departs in the same minute, which must still read as a valid stop.
  return {stopRow("北京", "----", "22:30", "0"),     stopRow("天津", "23:50", "00:05", "137"),
          stopRow("济南", "03:10", "03:18", "495"),  stopRow("南京", "09:00", "09:00", "1160"),
          stopRow("上海", "23:10", "23:20", "1463"), stopRow("杭州", "01:40", "----", "1664")};
}

TEST(TrainStops, TimesCountOnPastMidnight) {
  const auto stops = readTrainStops(nightTrain());
  ASSERT_TRUE(stops);
  // A clock time lower than the one before it adds 1440 minutes: 00:05 after 23:50 becomes 1445,
  // and 01:40 on the third day becomes 2 * 1440 + 100 = 2980. A missing time is -1.
  const std::vector<std::pair<int, int>> times = {{-1, 1350},   {1430, 1445}, {1630, 1638},
                                                  {1980, 1980}, {2830, 2840}, {2980, -1}};
  ASSERT_EQ(stops->size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_EQ((*stops)[i].arrive, times[i].first) << i;
    EXPECT_EQ((*stops)[i].depart, times[i].second) << i;
  }
  EXPECT_EQ(stopDay((*stops)[0]), 0);
  EXPECT_EQ(stopDay((*stops)[1]), 1);  // arrives before midnight, leaves after
  // The last stop has no departure, so its day comes from the arrival: 2980 / 1440 gives 2.
  EXPECT_EQ(stopDay((*stops)[5]), 2);
}

TEST(TrainStops, AnUnreadableStopRejectsTheTrain) {
  // Each case spoils the row of 济南, which reads well as 03:10, 03:18 and 495. One bad stop must
  // reject the whole train, not just drop out of it.
  const struct {
    int stop;
    std::string arrive, depart, km;
  } cases[] = {{2, "25:00", "03:18", "495"},
               {2, "3:10", "03:18", "495"},
               {2, "03:10", "03:18", "4九5"},
               {2, "03:10", "03:18", "100"},  // runs backwards
               {2, "----", "----", "495"}};
  for (const auto& c : cases) {
    std::vector<TimetableStopRow> rows = nightTrain();
    rows[c.stop].arriveTime = c.arrive;
    rows[c.stop].departTime = c.depart;
    rows[c.stop].distance = utf8ToGbk(c.km);
    EXPECT_FALSE(readTrainStops(rows)) << c.arrive << " " << c.depart << " " << c.km;
  }
  // A single stop leaves nothing to ride between.
  EXPECT_FALSE(readTrainStops({stopRow("北京", "----", "22:30", "0")}));
}

TEST(LongerPairs, ATicketFromBeforeMidnightIsForTheDayBefore) {
  const auto stops = readTrainStops(nightTrain());
  ASSERT_TRUE(stops);
  // Riding 济南→南京, leaving 济南 after midnight: a ticket from 天津, left
  // after midnight too, is for the same day; one from 北京 for the day before.
  const std::vector<LongerPair> pairs = longerPairs(*stops, utf8ToGbk("济南"), utf8ToGbk("南京"), 10);
  // Pairs go by added stops first, then by added kilometres: {0, 3} adds 495 km and {2, 5} adds
  // 504, so it comes earlier, both adding two stops. Three starts times three ends, less the ride
  // itself, leave eight, so the limit of 10 cuts nothing.
  const std::vector<std::tuple<std::size_t, std::size_t, int>> expected = {
      {2, 4, 0}, {1, 3, 0}, {0, 3, -1}, {2, 5, 0}, {1, 4, 0}, {0, 4, -1}, {1, 5, 0}, {0, 5, -1}};
  ASSERT_EQ(pairs.size(), expected.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(std::tuple(pairs[i].from, pairs[i].to, pairs[i].dayShift), expected[i]) << i;
    EXPECT_FALSE(pairs[i].shorter);
  }
  EXPECT_EQ(pairs[0].extraKm, 303);  // 南京→上海
  EXPECT_EQ(pairs[1].extraKm, 358);  // 天津→济南
}

// Twenty stops with uneven distances between them.
std::vector<TrainStop> twentyStops() {
  std::vector<TrainStop> stops;
  for (int i = 0; i < 20; ++i)
    stops.push_back(
        {"S" + std::to_string(i), i == 0 ? -1 : 60 * i, i == 19 ? -1 : 60 * i + 2, i * 40 + (i * 37) % 23});
  return stops;
}

TEST(LongerPairs, EachPairOnceNearestFirstWithinTheLimit) {
  const std::vector<TrainStop> stops = twentyStops();
  const std::vector<LongerPair> all = longerPairs(stops, "S5", "S12", 1000, true);
  // Starts S0 to S5 with ends S12 to S19, less the wanted pair itself: 47.
  const std::size_t wider = 6 * 8 - 1;
  // The same six starts with the ends S6 to S11, which lie before the wanted stop: 36.
  const std::size_t shorter = 6 * 6;
  ASSERT_EQ(all.size(), wider + shorter);
  std::set<std::pair<std::size_t, std::size_t>> seen;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const LongerPair& p = all[i];
    EXPECT_TRUE(seen.emplace(p.from, p.to).second) << p.from << "-" << p.to;
    EXPECT_EQ(p.shorter, i >= wider);
    EXPECT_LE(p.from, 5u);
    if (p.shorter) {
      EXPECT_GT(p.to, 5u);
      EXPECT_LT(p.to, 12u);
    } else {
      EXPECT_GE(p.to, 12u);
    }
    EXPECT_EQ(p.extraStops, static_cast<int>(5 - p.from) + std::abs(static_cast<int>(p.to) - 12));
    // Order holds within each group only. The first shorter pair adds one stop and follows a wider
    // one that adds twelve.
    if (i > 0 && i != wider) {
      const LongerPair& q = all[i - 1];
      EXPECT_TRUE(q.extraStops < p.extraStops || (q.extraStops == p.extraStops && q.extraKm <= p.extraKm))
          << i;
    }
  }
  EXPECT_FALSE(seen.count({5, 12}));

  // Without the last argument and with a smaller limit, the result must be the head of the full
  // list, so the limit is applied after sorting.
  const std::vector<LongerPair> six = longerPairs(stops, "S5", "S12", 6);
  ASSERT_EQ(six.size(), 6u);
  for (std::size_t i = 0; i < six.size(); ++i)
    EXPECT_EQ(std::pair(six[i].from, six[i].to), std::pair(all[i].from, all[i].to));
}

TEST(LongerPairs, NoneWhenTheTrainDoesNotRunFromAToB) {
  const std::vector<TrainStop> stops = twentyStops();
  EXPECT_TRUE(longerPairs(stops, "S12", "S5", 6).empty());
  EXPECT_TRUE(longerPairs(stops, "S5", "X", 6).empty());
  // With S0 to S19 there are 18 shorter pairs, cut to six, and the nearest ends one stop early at
  // S18.
  const std::vector<LongerPair> wholeRun = longerPairs(stops, "S0", "S19", 6, true);
  ASSERT_EQ(wholeRun.size(), 6u);  // nothing is wider than the whole run
  EXPECT_TRUE(wholeRun.front().shorter);
  EXPECT_EQ(wholeRun.front().from, 0u);
  EXPECT_EQ(wholeRun.front().to, 18u);
}

}  // namespace
}  // namespace corvaly
