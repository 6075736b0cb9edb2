// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/timetable_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gbk.h"
#include "fetch/text_cut.h"

namespace corvaly {
namespace {

// Literals here are UTF-8 while the pages and queries under test are GBK, so input passes through
// here first and results come back through gbkToUtf8.
std::string g(std::string_view utf8) { return utf8ToGbk(utf8); }

// zzRow() builds its links from this host and the readers look for links to it, so both sides have
// to use the same value.
const std::string kHost = "skb.test";

struct AddressCase {
  TimetableQuery query;  // UTF-8
  TimetableRefusal refusal;
  const char* url;
};

// Relies on the member order of TimetableQuery: start station, end station, train number.
TimetableQuery gbk(const TimetableQuery& q) { return {g(q.startStation), g(q.endStation), g(q.trainNo)}; }

TEST(TimetableAddress, StationToStation) {
  // Only an empty string counts as missing: a single space is a value and is sent as %20. One
  // station without the other is refused, and a train number does not make up for the stations.
  const AddressCase cases[] = {
      {{"北京", "", ""}, TimetableRefusal::NoStations, ""},
      {{"", "上海", ""}, TimetableRefusal::NoStations, ""},
      {{"", "", "K47"}, TimetableRefusal::NoStations, ""},
      {{" ", " ", ""}, TimetableRefusal::None, "http://skb.test/chaxun/result.asp?txtChuFa=%20&txtDaoDa=%20"},
      {{"北京", "上海", ""},
       TimetableRefusal::None,
       "http://skb.test/chaxun/result.asp?txtChuFa=%B1%B1%BE%A9&txtDaoDa=%C9%CF%BA%A3"},
      // A value can neither end its key nor add one.
      {{"a&txtDaoDa=b", "x y", ""},
       TimetableRefusal::None,
       "http://skb.test/chaxun/result.asp?txtChuFa=a%26txtDaoDa%3Db&txtDaoDa=x%20y"},
      {{"Az09-_.~", "#%", ""},
       TimetableRefusal::None,
       "http://skb.test/chaxun/result.asp?txtChuFa=Az09-_.~&txtDaoDa=%23%25"},
  };
  for (const AddressCase& c : cases) {
    // The query is converted first because the escapes are those of the GBK bytes: 北京 is four
    // bytes and becomes %B1%B1%BE%A9.
    const TimetableAddress address = stationToStationPage().address(gbk(c.query), kHost);
    EXPECT_EQ(address.refusal, c.refusal) << c.query.startStation << " / " << c.query.endStation;
    // refused() has to agree with the reason on both kinds of case, so a caller may test either
    // one.
    EXPECT_EQ(address.refused(), c.refusal != TimetableRefusal::None);
    EXPECT_EQ(address.url, c.url) << c.query.startStation << " / " << c.query.endStation;
  }
}

TEST(TimetableAddress, ByTrain) {
  // The mirror image of the station page: two stations without a train number are refused here.
  // The number is sent as typed, so a lower-case k stays lower case, and in 临1 only the two GBK
  // bytes are escaped while the digit follows as it is.
  const AddressCase cases[] = {
      {{"北京", "上海", ""}, TimetableRefusal::NoTrainNo, ""},
      {{"", "", "K47"}, TimetableRefusal::None, "http://skb.test/chaxun/resultc.asp?txtCheCi=K47"},
      {{"", "", "k 47&x"}, TimetableRefusal::None, "http://skb.test/chaxun/resultc.asp?txtCheCi=k%2047%26x"},
      {{"", "", "临1"}, TimetableRefusal::None, "http://skb.test/chaxun/resultc.asp?txtCheCi=%C1%D91"},
  };
  for (const AddressCase& c : cases) {
    const TimetableAddress address = trainStopsPage().address(gbk(c.query), kHost);
    EXPECT_EQ(address.refusal, c.refusal) << c.query.trainNo;
    EXPECT_EQ(address.url, c.url) << c.query.trainNo;
  }
  // The short form with a ready-made query. A port in the host is carried into the address
  // unchanged.
  EXPECT_EQ(trainStopsAddress(TimetableQuery::ofTrain("G1"), "h:81").url,
            "http://h:81/chaxun/resultc.asp?txtCheCi=G1");
}

// The user sees the reason alone, with no marker in front of it.
TEST(TimetableAddress, RefusalMessages) {
  EXPECT_EQ(gbkToUtf8(std::string(refusalMessage(TimetableRefusal::NoStations))),
            "出发站和到达站都不能为空！");
  EXPECT_EQ(gbkToUtf8(std::string(refusalMessage(TimetableRefusal::NoTrainNo))),
            "您还没有输入要查询的车次！");
  // No refusal means an empty text rather than some default message.
  EXPECT_EQ(refusalMessage(TimetableRefusal::None), "");
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(TimetableRows, CountIsCappedAndAbsentMarkerGivesNone) {
  // Each piece carries a train link because the page reader drops rows without a train number.
  // With 130 usable rows, the 100 that come back can only be due to the cap.
  const std::string many = "<html>" + repeat("<tr id=\"tr1\"><a href=\"resultc.asp?txtCheCi=T1\">", 130);
  EXPECT_EQ(readTimetablePage(stationToStationPage(), many, kHost).size(), 100u);

  // The marker is matched byte for byte: an upper-case colour is not a row.
  const std::string none =
      "<html><tr bgcolor=\"#FFFFFF\" onMouseOver=\"\"><td align=\"center\">K47</td></html>";
  EXPECT_TRUE(readTimetablePage(trainStopsPage(), none, kHost).empty());
}

TEST(TimetableRows, WalkGivesTheSameBytesAsSkippingFromTheStart) {
  // Adjacent markers: the byte taken after a marker is the next marker's first.
  const std::string m(stationToStationPage().rowMarker);
  // Five markers give four rows. After a marker one more byte is skipped, which in a real row is
  // the first digit of its id. Row 0 skips "0" and starts at "a". Row 1 starts after the second
  // marker and skips the first byte of the third, which is then no longer found. Row 2 follows the
  // fourth marker and skips "3", and row 3 follows the fifth.
  const std::string page = "head" + m + "0a" + m + m + "2b" + m + "3" + m;
  const std::string_view cut = cutToMark(page, m);
  std::vector<std::string_view> rows;
  // The views handed to the callback point into page, so page has to outlive rows.
  forEachRow(page, m, [&](std::string_view row) { rows.push_back(row); });
  ASSERT_EQ(rows.size(), 4u);
  // A row's text is not cut off at the next marker: it runs to the end of the page. A field that
  // is absent from one row can therefore be found in a later one, which the Edges test below
  // relies on.
  EXPECT_EQ(rows[0], "a" + m + m + "2b" + m + "3" + m);
  // forEachRow moves on from the previous row, while skipMarks counts i + 1 markers from the first
  // one. Both have to land on the same byte, also where markers touch.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i], skipMarks(cut, m, static_cast<int>(i) + 1, static_cast<int>(m.size()))) << "row " << i;
  // The last marker ends the page, so there is no byte left to skip and the row is empty instead
  // of out of range.
  EXPECT_EQ(rows.back(), "");
}

const TimetablePageKind<TimetableTrainRow>& kStations = stationToStationPage();
const TimetablePageKind<TimetableStopRow>& kStops = trainStopsPage();

// A station-to-station row as the site writes it (UTF-8, converted by g()).
struct ZZRow {
  // The defaults make a complete row. A test replaces one piece to see what a missing or odd
  // marker does to the fields around it.
  std::string trainLink = "<a href=\"resultc.asp?txtCheCi=G7\">G7</a>";
  std::string title = "始发站";
  std::string startLinks;  // between the title and the start station link
  std::string hotel = "订酒店";
  std::string runTime = "5小时27分";
  std::string hardSeat = "593";
  std::string softSeat = "949";
};

// The order of the links matters because the arrival station is found by counting site links:
// departure station, map, bus, then the arrival station as the fourth. The hotel link follows it
// and leads to the arrival and running times. Adding or moving a link here changes what the reader
// picks.
std::string zzRow(const ZZRow& r, int id = 0) {
  const std::string site = "http://" + kHost + "/";
  return "<tr id=\"tr" + std::to_string(id) + "\" onMouseOver=\"on()\">\n<td align=\"center\">" +
         r.trainLink + "</td>\n<td align=\"left\"><img src=\"/i/s.gif\" title=\"" + r.title + "\">" +
         r.startLinks + "<a href=\"" + site + "zhan?z=1\" target=\"_blank\">北京南</a><br><a href=\"" + site +
         "ditu\">地图</a> <a href=\"" + site +
         "gj\">公交</a></td>\n<td align=\"center\" height=\"18\">08:06</td>\n<td align=\"left\"><img "
         "title=\"终点站\"><a href=\"" +
         site + "zhan?z=2\" target=\"_blank\">上海虹桥</a><br><a href=\"" + site + "jd\">" + r.hotel +
         "</a></td>\n<td align=\"center\" height=\"18\">13:33</td>\n<td align=\"center\">" + r.runTime +
         "</td>\n<td align=\"center\">1318</td>\n<td align=\"center\">" + r.hardSeat +
         "</td>\n<td align=\"center\">" + r.softSeat +
         "</td>\n<td align=\"center\">-</td>\n<td align=\"center\">&nbsp;</td>\n</tr>\n";
}

// Goes through the page reader, so dropped rows are missing from the result and later rows move
// up. Indexes in the tests are those of the kept rows.
std::vector<std::vector<std::string>> zzFields(const std::string& utf8Page) {
  std::vector<std::vector<std::string>> out;
  for (const TimetableTrainRow& r : readTimetablePage(kStations, g(utf8Page), kHost)) {
    std::vector<std::string> row;
    for (const std::string& f : fieldsOf(kStations, r)) row.push_back(gbkToUtf8(f));
    out.push_back(row);
  }
  return out;
}

TEST(TimetableStationRow, EveryFieldOfACompleteRow) {
  const auto rows = zzFields("<table>" + zzRow({}) + "</table>");
  ASSERT_EQ(rows.size(), 1u);
  // The order is that of the record, not of the page: the page has the running time before the
  // distance. The mark is the first character of the title, a dash is kept as text, and a cell
  // with only a non-breaking space comes out empty.
  const std::vector<std::string> expected = {"G7",   "始",        "北京南", "08:06", "上海虹桥", "13:33",
                                             "1318", "5小时27分", "593",    "949",   "-",        ""};
  EXPECT_EQ(rows[0], expected);
}

TEST(TimetableStationRow, Edges) {
  ZZRow noHotel;
  // The link text no longer contains 订酒店, the marker that leads to the arrival and running times.
  noHotel.hotel = "酒店";
  ZZRow blanks;
  blanks.hardSeat = "&nbsp;";
  // Line breaks, tabs, spaces and the space entity around the value must all go, leaving 949.
  blanks.softSeat = " \r\n\t949 &nbsp;\n";
  // The mark is the first two bytes of the title, which is one Chinese character in GBK but two
  // ASCII letters. This title therefore gives "DJ", and 过路车 gives "过".
  blanks.title = "DJ快车";
  ZZRow passing;
  passing.title = "过路车";
  ZZRow noTrain;
  noTrain.trainLink = "<a href=\"result.asp?txtCheCi=X\">X</a>";
  // For skb.test such an ending is kb.test. The link stands before the real departure link, so it
  // shows which of the cuts accept it.
  ZZRow otherSite;  // a link whose host ends in the site's host minus its first byte
  otherSite.startLinks = "<a href=\"http://www.kb.test/x\" target=\"_blank\">旁站</a>";

  // Row 0 lacks the hotel link: its arrival and running time come from row 1.
  ZZRow laterTimes;
  // The running time is the value that tells rows 0 and 1 apart; their arrival time and distance
  // are the same.
  laterTimes.runTime = "4小时2分";
  const auto rows = zzFields(zzRow(noHotel, 0) + zzRow(laterTimes, 1) + zzRow(blanks, 2) + zzRow(passing, 3) +
                             zzRow(otherSite, 4) + zzRow(noTrain, 5));
  // The last row has no train link: it is dropped. (Earlier in the page it
  // would have taken the train number of the row after it.)
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0][5], "13:33");
  EXPECT_EQ(rows[0][7], "4小时2分");
  EXPECT_EQ(rows[0][6], "1318");
  EXPECT_EQ(rows[2][1], "DJ");
  EXPECT_EQ(rows[2][8], "");
  EXPECT_EQ(rows[2][9], "949");
  EXPECT_EQ(rows[3][1], "过");
  // The departure cut accepts the shortened host, so the foreign link in front wins over 北京南.
  EXPECT_EQ(rows[4][2], "旁站");
  // Had the foreign link been counted, the bus link would have been the fourth and the arrival
  // station would be wrong.
  EXPECT_EQ(rows[4][4], "上海虹桥");  // the fourth link is counted by the whole site link
}

TEST(TimetableStationRow, MissingMarkersGiveEmptyFields) {
  for (const std::string& f :
       fieldsOf(kStations, readTimetableRow(kStations, "no markers here", TimetableSiteLinks(kHost))))
    EXPECT_EQ(f, "");
  // With another host the site-link cut finds nothing and the skip stays
  // put: the stations are empty or a piece of markup, which the page shows
  // empty while it keeps the train.
  const TimetableTrainRow r = readTimetableRow(kStations, g(zzRow({})), TimetableSiteLinks("other.test"));
  EXPECT_EQ(r.startStation, "");
  EXPECT_NE(r.endStation, g("上海虹桥"));
  EXPECT_EQ(r.trainNo, "G7");
  int dropped = 0;
  int emptied = 0;
  const auto kept = readTimetablePage(kStations, g(zzRow({})), "other.test", dropped, emptied);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].trainNo, "G7");
  EXPECT_EQ(kept[0].startStation, "");
  EXPECT_EQ(kept[0].endStation, "");
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(emptied, 1);
}

// A by-train row with ten cells after the running time, named c1 .. c10.
std::string ccRow(const std::string& runTime, const std::string& trainNo = "K47") {
  // The cells 8分 and 当日 between distance and running time belong to no field. They are here to
  // check that the reader steps over them.
  std::string row =
      "<tr bgcolor=\"#ffffff\" onMouseOver=\"on()\" onMouseOut=\"off()\">\n<td align=\"center\">" + trainNo +
      "</td><td align=\"center\"> 3 </td><td align=\"center\"><a href=\"http://skb.test/z\" "
      "target=\"_blank\">济南</a> <a href=\"http://skb.test/j\">预订</a></td><td align=\"center\">10:01</td>"
      "<td align=\"center\">10:09</td><td align=\"center\">495</td><td align=\"center\">8分</td>"
      "<td align=\"center\">当日</td><td align=\"center\">" +
      runTime + "</td>";
  // Each price cell is named after its position, so a wrong offset shows up in the failure message
  // as the cell that was read. Ten cells cover both places the prices are read from.
  for (int i = 1; i <= 10; ++i) row += "<td align=\"center\">c" + std::to_string(i) + "</td>";
  return row + "</tr>\n";
}

std::vector<std::string> ccFields(const std::string& utf8Row) {
  const std::vector<TimetableStopRow> rows = readTimetablePage(kStops, g(utf8Row), kHost);
  // A wrong row count is returned as text, so the comparison in the test fails with the count in
  // its message.
  if (rows.size() != 1) return {"rows: " + std::to_string(rows.size())};
  std::vector<std::string> out;
  for (const std::string& f : fieldsOf(kStops, rows[0])) out.push_back(gbkToUtf8(f));
  return out;
}

TEST(TimetableTrainRow, EveryFieldOfACompleteRow) {
  // The stop number stands between spaces in the row and must come out as a bare 3.
  const std::vector<std::string> expected = {"K47",      "3",  "济南", "10:01", "10:09", "495",
                                             "3小时5分", "c1", "c2",   "c3",    "c4"};
  EXPECT_EQ(ccFields(ccRow("3小时5分")), expected);
}

TEST(TimetableTrainRow, PriceCellsMoveOnForUpperCaseDOrC) {
  struct Case {
    const char* runTime;
    std::vector<std::string> prices;
  };
  // A capital C or D anywhere in the running time moves the hard seat from c1 to c6 and the soft
  // seat from c2 to c7, and both sleepers are then read from c7 as well. Lower-case letters leave
  // the cells where they are.
  const Case cases[] = {
      {"3小时5分", {"c1", "c2", "c3", "c4"}}, {"CRH2", {"c6", "c7", "c7", "c7"}},
      {"2小时D", {"c6", "c7", "c7", "c7"}},   {"crh d", {"c1", "c2", "c3", "c4"}},
      {"c", {"c1", "c2", "c3", "c4"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> fields = ccFields(ccRow(c.runTime));
    // Seven fields come before the prices, so the four prices start at index 7.
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 7, fields.end()), c.prices) << c.runTime;
    EXPECT_EQ(fields[6], c.runTime);
  }
}

TEST(TimetableTrainRow, RowsWithoutTrainNumberAreDropped) {
  // The middle row's number is only a space entity, which trims to nothing. It goes without taking
  // K48 from the row after it.
  const std::string page =
      g("<table>" + ccRow("1小时", "K47") + ccRow("1小时", "&nbsp;") + ccRow("2小时", "K48") + "</table>");
  const std::vector<TimetableStopRow> rows = readTimetablePage(kStops, page, kHost);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].trainNo, "K47");
  EXPECT_EQ(rows[1].trainNo, "K48");
  // An empty row text must yield empty fields, not a failure in one of the cuts.
  for (const std::string& f : fieldsOf(kStops, readTimetableRow(kStops, "", TimetableSiteLinks(kHost))))
    EXPECT_EQ(f, "");
}

TEST(TimetableGrid, StartColumnJoinsMarkAndStation) {
  TimetableTrainRow r;
  r.trainNo = "T1";
  r.startMark = g("过");
  r.startStation = g("上海");
  r.softSleeper = "502";
  const std::vector<std::string> row = gridRow(kStations, r);
  // Twelve record fields become eleven columns because mark and station share one, so the soft
  // sleeper moves from index 11 to 10.
  ASSERT_EQ(row.size(), 11u);
  EXPECT_EQ(row[0], "T1");
  EXPECT_EQ(row[1], g("过 - 上海"));
  EXPECT_EQ(row[10], "502");
  // The separator is written even when both parts are empty.
  EXPECT_EQ(gridRow(kStations, TimetableTrainRow{})[1], " - ");

  TimetableStopRow c;
  c.trainNo = "K47";
  c.softSleeper = "469";
  // A by-train record has nothing to join, so its grid row is the field list itself.
  EXPECT_EQ(gridRow(kStops, c), fieldsOf(kStops, c));
  EXPECT_EQ(gridRow(kStops, c).size(), 11u);
}

// The names are the keys of corvaly-cli's JSON, which scripts read: parse
// prints the record's fields, zz and cc the grid's columns.
TEST(TimetableGrid, OutputNames) {
  // "start" takes the place of startMark and startStation; the other names are those of the
  // fields, in the same order. Names and values are matched by position, so a change of order here
  // has to go with one in gridRow.
  const std::vector<std::string> stationColumns = {"trainNo",  "start",       "startTime",  "endStation",
                                                   "endTime",  "distance",    "runTime",    "hardSeat",
                                                   "softSeat", "hardSleeper", "softSleeper"};
  const std::vector<std::string> stationFields = {"trainNo",    "startMark", "startStation", "startTime",
                                                  "endStation", "endTime",   "distance",     "runTime",
                                                  "hardSeat",   "softSeat",  "hardSleeper",  "softSleeper"};
  const std::vector<std::string> stopFields = {"trainNo",    "stopNo",      "station",    "arriveTime",
                                               "departTime", "distance",    "runTime",    "hardSeat",
                                               "softSeat",   "hardSleeper", "softSleeper"};
  EXPECT_EQ(columnNames(kStations), stationColumns);
  EXPECT_EQ(fieldNames(kStations), stationFields);
  EXPECT_EQ(columnNames(kStops), stopFields);
  EXPECT_EQ(fieldNames(kStops), stopFields);
}

}  // namespace
}  // namespace corvaly
