// SPDX-License-Identifier: GPL-3.0-or-later
// Result pages of the timetable site with the small variations real pages
// have, each read as the query reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gbk.h"
#include "fetch/fetch_failure.h"
#include "fetch/row_walk.h"
#include "timetable/timetable_reading.h"

namespace corvaly {
namespace {

const std::string kHost = "skb.test";

std::string cell(const std::string& text) { return "<td align=\"center\">" + text + "</td>"; }

// A stop of K47 as the site writes it (UTF-8).
struct Stop {
  std::string number = "2";
  std::string booking = " <a href=\"http://skb.test/jiudian\">预订</a>";
  std::string arrive = "10:01";
  std::string dwell = "8分";
  std::string runTime = "3小时5分";
  std::vector<std::string> prices = {"41", "62", "101", "150"};
};

std::string stopRow(const Stop& s) {
  std::string row =
      "<tr bgcolor=\"#ffffff\" onMouseOver=\"this.bgColor='#F2F7FC'\" onMouseOut=\"this.bgColor='#ffffff'\">\n" +
      cell("K47") + cell(s.number) + cell("<a href=\"http://skb.test/zhan\" target=\"_blank\">济南</a>" + s.booking) +
      cell(s.arrive) + cell("10:09") + cell("495") + cell(s.dwell) + cell("当日") + cell(s.runTime);
  for (const std::string& p : s.prices) row += cell(p);
  return row + "</tr>\n";
}

// A train between two stations (UTF-8).
struct Train {
  std::string link = "<a href=\"resultc.asp?txtCheCi=K6235\">K6235</a>";
  std::string hotel = "<a href=\"http://skb.test/jd\">订酒店</a>";
};

std::string trainRow(const Train& t, int id) {
  const std::string site = "http://" + kHost + "/";
  return "<tr id=\"tr" + std::to_string(id) + "\" bgcolor=\"#FFFFFF\">\n" + cell(t.link) +
         "<td align=\"left\"><img title=\"始发站\"><a href=\"" + site + "zhan?z=1\" target=\"_blank\">北京</a><br><a href=\"" + site +
         "ditu\">地图</a> <a href=\"" + site + "gj\">公交</a></td>\n" +
         "<td align=\"center\" height=\"18\">08:06</td>\n<td align=\"left\"><img title=\"终点站\"><a href=\"" + site +
         "zhan?z=2\" target=\"_blank\">上海</a><br>" + t.hotel + "</td>\n" +
         "<td align=\"center\" height=\"18\">13:33</td>\n" + cell("5小时27分") + cell("1318") + cell("593") +
         cell("949") + cell("-") + cell("&nbsp;") + "</tr>\n";
}

template <typename Record>
std::vector<std::vector<std::string>> shown(const TimetablePageKind<Record>& kind, const std::string& utf8,
                                            int& dropped, int& emptied) {
  std::vector<std::vector<std::string>> rows;
  for (const Record& r : readTimetablePage(kind, utf8ToGbk(utf8), kHost, dropped, emptied)) {
    std::vector<std::string> fields;
    for (const std::string& f : fieldsOf(kind, r)) fields.push_back(gbkToUtf8(f));
    rows.push_back(fields);
  }
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

struct Variation {
  const char* what;
  std::string page;
  Rows rows;
  int emptied = 0;
};

TEST(TimetablePageVariations, EveryStopShowsWhatCanBeRead) {
  Stop origin;
  origin.number = "1";
  origin.arrive = "----";
  origin.dwell = "0分";
  origin.runTime = "----";
  origin.prices = {"&nbsp;", "&nbsp;"};
  Stop model;
  model.runTime = "2小时14分(CRH2C)";
  model.prices = {"-", "-", "-", "-", "-", "-", "93", "148"};
  Stop broken;
  broken.runTime = "3小时51分<br />CRH3C";
  broken.prices = model.prices;
  Stop unbooked;
  unbooked.booking = "";
  const std::vector<std::string> usual = {"K47", "2", "济南", "10:01", "10:09", "495", "3小时5分", "41", "62", "101",
                                          "150"};
  const Variation variations[] = {
      {"an origin stop with fewer price cells", stopRow(origin) + stopRow({}),
       {{"K47", "1", "济南", "----", "10:09", "495", "----", "", "", "", ""}, usual}},
      {"a running time with the train model", stopRow(model),
       {{"K47", "2", "济南", "10:01", "10:09", "495", "2小时14分(CRH2C)", "-", "93", "93", "93"}}},
      {"a running time with a line break", stopRow(broken),
       {{"K47", "2", "济南", "10:01", "10:09", "495", "3小时51分 CRH3C", "-", "93", "93", "93"}}},
      {"a last stop without a booking link", stopRow({}) + stopRow(unbooked),
       {usual, {"K47", "2", "济南", "", "", "", "3小时5分", "41", "62", "101", "150"}}},
  };
  for (const Variation& v : variations) {
    int dropped = 0;
    int emptied = 0;
    EXPECT_EQ(shown(trainStopsPage(), "<table>" + v.page + "</table>", dropped, emptied), v.rows) << v.what;
    EXPECT_EQ(dropped, 0) << v.what;
    EXPECT_EQ(emptied, v.emptied) << v.what;
  }
}

TEST(TimetablePageVariations, EveryTrainShowsWhatCanBeRead) {
  Train titled;
  titled.link = "<a href=\"resultc.asp?txtCheCi=K6235\" title=\"点击查看K6235次列车经停站\">K6235</a>";
  Train noHotel;
  noHotel.hotel = "";
  const std::vector<std::string> usual = {"K6235", "始", "北京", "08:06", "上海", "13:33",
                                          "1318",  "5小时27分", "593", "949", "-", ""};
  std::vector<std::string> lastWithoutHotel = usual;
  lastWithoutHotel[5] = "";
  lastWithoutHotel[7] = "";
  const Variation variations[] = {
      {"a train link with a title", trainRow(titled, 0), {usual}},
      {"a last row without the hotel link", trainRow({}, 0) + trainRow(noHotel, 1), {usual, lastWithoutHotel}},
  };
  for (const Variation& v : variations) {
    int dropped = 0;
    int emptied = 0;
    EXPECT_EQ(shown(stationToStationPage(), "<table>" + v.page + "</table>", dropped, emptied), v.rows) << v.what;
    EXPECT_EQ(dropped, 0) << v.what;
    EXPECT_EQ(emptied, v.emptied) << v.what;
  }
}

// A page that says there are no trains is a result page in any layout; one
// that says nothing of the kind, without rows or frame, is not.
TEST(TimetablePageVariations, ANoTrainsPageWithoutTheFrameIsAResultPage) {
  const auto recognised = [](const auto& kind, const std::string& utf8) {
    try {
      requireResultPage(utf8ToGbk(utf8), kind.rowMarker, kind.resultFrame, kind.emptyPage);
      return true;
    } catch (const PageNotRecognised&) {
      return false;
    }
  };
  EXPECT_TRUE(recognised(stationToStationPage(),
                         "<p>对不起，没有找到从 <b>北京</b> 到 <b>拉萨</b> 的直达列车，请检查站名后重新查询。</p>"));
  EXPECT_TRUE(recognised(trainStopsPage(), "<p>对不起，没有找到车次 <b>K9</b> 的信息，请检查车次后重新查询。</p>"));
  EXPECT_FALSE(recognised(stationToStationPage(), "<p>系统维护中</p>"));
  EXPECT_FALSE(recognised(trainStopsPage(), "<p>系统维护中</p>"));
}

}  // namespace
}  // namespace corvaly
