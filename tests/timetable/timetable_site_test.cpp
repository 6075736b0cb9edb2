// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in timetable site's pages, read back by the extractors: every
// field of every row must come out as the demo data has it.

#include "pages/timetable_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/gbk.h"
#include "timetable/timetable_reading.h"

namespace corvaly {
namespace {

using demo::DemoLeg;
using demo::DemoTrain;

// The pages are built in memory and nothing connects to this address. It has to be the same for
// page and reader, since station links are recognised by their host.
const std::string kHost = "127.0.0.1:17812";

std::string g(std::string_view utf8) { return utf8ToGbk(utf8); }

// Minutes are not padded and are written even when zero: 59 gives 59分, 60 gives 1小时0分 and 327
// gives 5小时27分.
std::string duration(int minutes) {
  if (minutes < 60) return std::to_string(minutes) + "分";
  return std::to_string(minutes / 60) + "小时" + std::to_string(minutes % 60) + "分";
}

// Zero or less means the class is not sold on the train, which the page shows as a dash.
std::string price(int tenths) { return tenths > 0 ? demo::demoPrice(tenths) : "-"; }

// The upper berth decides whether there is a price at all. A middle price of 0 leaves out its
// part, so soft sleepers come out as upper/lower and hard sleepers as upper/middle/lower.
std::string sleepers(int upper, int middle, int lower) {
  if (upper <= 0) return "-";
  return demo::demoPrice(upper) + (middle > 0 ? "/" + demo::demoPrice(middle) : "") + "/" +
         demo::demoPrice(lower);
}

// The values stand in the order of fieldsOf for a station page, as whole vectors are compared. A
// leg that boards at the train's first stop has the mark 始, any later one 过.
std::vector<std::string> expectedTrain(const DemoLeg& leg) {
  const demo::DemoPrices p = leg.prices();
  return {leg.train->number,
          leg.from == 0 ? "始" : "过",
          leg.fromStop().station,
          demo::demoClock(leg.fromStop().depart),
          leg.toStop().station,
          demo::demoClock(leg.toStop().arrive),
          std::to_string(leg.km()),
          duration(leg.minutes()),
          price(p.hardSeat),
          price(p.softSeat),
          sleepers(p.hardSleeperUpper, p.hardSleeperMiddle, p.hardSleeperLower),
          sleepers(p.softSleeperUpper, 0, p.softSleeperLower)};
}

// k counts from 0 while the page numbers stops from 1. A negative arrival or departure means there
// is none and is shown as four dashes. At the first stop the price cells are empty, not a dash,
// and the running time is dashes because it is measured from that stop's departure.
std::vector<std::string> expectedStop(const DemoTrain& train, size_t k) {
  const demo::DemoStop& s = train.stops[k];
  const demo::DemoPrices p = demo::demoPrices(train.trainClass, s.km);
  const bool first = k == 0;
  return {train.number,
          std::to_string(k + 1),
          s.station,
          s.arrive < 0 ? "----" : demo::demoClock(s.arrive),
          s.depart < 0 ? "----" : demo::demoClock(s.depart),
          std::to_string(s.km),
          first ? "----" : duration(s.arrive - train.stops.front().depart),
          first ? "" : price(p.hardSeat),
          first ? "" : price(p.softSeat),
          first ? "" : sleepers(p.hardSleeperUpper, p.hardSleeperMiddle, p.hardSleeperLower),
          first ? "" : sleepers(p.softSleeperUpper, 0, p.softSleeperLower)};
}

// Converts the record to UTF-8 so that it can be compared with the demo data, and so that a failed
// comparison prints readable text.
template <typename Record>
std::vector<std::string> utf8Fields(const TimetablePageKind<Record>& kind, const Record& r) {
  std::vector<std::string> out;
  for (const std::string& f : fieldsOf(kind, r)) out.push_back(gbkToUtf8(f));
  return out;
}

TEST(TimetableSite, StationPagesReadBackForEveryCityPair) {
  const char* cities[] = {"北京", "上海", "广州", "南京", "济南",   "郑州", "武汉",   "西安",
                          "成都", "重庆", "天津", "杭州", "长沙",   "沈阳", "哈尔滨", "太原",
                          "青岛", "深圳", "合肥", "徐州", "北京南", "苏州"};
  int pagesWithRows = 0;
  for (const char* a : cities) {
    for (const char* b : cities) {
      // Wrapping one side in a string_view compares the text; two plain char pointers would
      // compare addresses.
      if (std::string_view(a) == b) continue;
      const std::vector<DemoLeg> legs = demo::demoTrainsBetween(a, b);
      const std::vector<TimetableTrainRow> records =
          readTimetablePage(stationToStationPage(), demo::timetableStationsPage(kHost, a, b), kHost);
      // The reader stops at 100 rows, so longer results are compared up to there. The assertion
      // also keeps the index into legs below in range.
      ASSERT_EQ(records.size(), std::min<size_t>(legs.size(), 100)) << a << "-" << b;
      for (size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(utf8Fields(stationToStationPage(), records[i]), expectedTrain(legs[i]))
            << a << "-" << b << " row " << i;
      if (!records.empty()) ++pagesWithRows;
    }
  }
  // Two empty lists would compare equal for each pair. Of the 462 pairs more than 100 must have
  // rows, so the loop is known to have checked something.
  EXPECT_GT(pagesWithRows, 100);
  EXPECT_GE(demo::demoTrainsBetween("北京", "上海").size(), 60u);
}

TEST(TimetableSite, TrainPagesReadBackForEveryTrain) {
  std::set<std::string> numbers;
  for (const DemoTrain& train : demo::demoTrains()) {
    // The page is looked up by number alone, so a second train with the same number could not be
    // told apart from the first.
    ASSERT_TRUE(numbers.insert(train.number).second) << "two trains " << train.number;
    const std::vector<TimetableStopRow> records =
        readTimetablePage(trainStopsPage(), demo::timetableTrainPage(kHost, train.number), kHost);
    ASSERT_EQ(records.size(), train.stops.size()) << train.number;
    for (size_t k = 0; k < records.size(); ++k)
      ASSERT_EQ(utf8Fields(trainStopsPage(), records[k]), expectedStop(train, k))
          << train.number << " stop " << k;
  }
}

TEST(TimetableSite, UnknownQueriesGetTheEmptyPage) {
  // An unknown city, two empty names, an unknown train and a number made of markup: each must give
  // a complete page without rows, not an empty string.
  const std::string pages[] = {
      demo::timetableStationsPage(kHost, "北京", "火星"), demo::timetableStationsPage(kHost, "", ""),
      demo::timetableTrainPage(kHost, "G99999"), demo::timetableTrainPage(kHost, "<b>")};
  for (const std::string& page : pages) {
    EXPECT_NE(page.find("</html>"), std::string::npos);
    EXPECT_EQ(page.find(stationToStationPage().rowMarker), std::string::npos);
    EXPECT_EQ(page.find(trainStopsPage().rowMarker), std::string::npos);
    EXPECT_EQ(page.find("<b><b>"), std::string::npos);  // echoed input is escaped
  }
}

TEST(TimetableSite, RawQueryValues) {
  struct Case {
    const char* target;
    const char* key;
    std::string expected;
  };
  // Escapes are decoded in either letter case, and a plus sign becomes a space while %2B becomes a
  // plus. A key has to match in full, so txtCheCiX is passed over for txtCheCi. Malformed escapes
  // such as %G1 and a cut-off %4 stay as they are. A key without a value and a target without a
  // query both give an empty string.
  const Case cases[] = {
      {"/chaxun/result.asp?txtChuFa=%B1%B1%BE%A9&txtDaoDa=%c9%cf%ba%a3", "txtChuFa", g("北京")},
      {"/chaxun/result.asp?txtChuFa=%B1%B1%BE%A9&txtDaoDa=%c9%cf%ba%a3", "txtDaoDa", g("上海")},
      {"/chaxun/resultc.asp?txtCheCi=K+47%2B", "txtCheCi", "K 47+"},
      {"/chaxun/resultc.asp?txtCheCiX=1&txtCheCi=%G1%4", "txtCheCi", "%G1%4"},
      {"/chaxun/resultc.asp?txtCheCi", "txtCheCi", ""},
      {"/chaxun/resultc.asp", "txtCheCi", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(demo::rawQueryValue(c.target, c.key), c.expected) << c.target;
}

}  // namespace
}  // namespace corvaly
