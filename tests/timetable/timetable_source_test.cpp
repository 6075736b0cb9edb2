/*
 * Checks the timetable functions that work on plain strings, from building a query address to the
 * row shown in the grid. The address builders return either a URL or a text starting with
 * "error:", which isAddressError tells apart. Row texts are found by walking from marker to
 * marker, then cut into records that fieldsOf and gridRow turn into lists. The helpers write
 * sample rows in UTF-8, convert them to GBK for the readers and convert the fields back for
 * comparison. Station rows are read through the whole-page reader, while by-train fields are
 * mostly read from a single row.
 */
#include "timetable/timetable_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gbk.h"
#include "timetable/timetable_records.h"

namespace corvaly {
namespace {

std::string g(std::string_view utf8) { return utf8ToGbk(utf8); }

// Used both in the links zzRow() writes and as the host the reader looks for; the two have to
// match for the station fields to be found.
const std::string kHost = "skb.test";

struct AddressCase {
  const char* from;
  const char* to;
  const char* expected;  // UTF-8
};

TEST(TimetableAddress, StationToStation) {
  // An empty name on either side gives the same error, while a single space passes as a value and
  // is sent as %20.
  const AddressCase cases[] = {
      {"北京", "", "error:出发站和到达站都不能为空！"},
      {"", "上海", "error:出发站和到达站都不能为空！"},
      {"", "", "error:出发站和到达站都不能为空！"},
      {" ", " ", "http://skb.test/chaxun/result.asp?txtChuFa=%20&txtDaoDa=%20"},
      {"北京", "上海", "http://skb.test/chaxun/result.asp?txtChuFa=%B1%B1%BE%A9&txtDaoDa=%C9%CF%BA%A3"},
      // A value can neither end its key nor add one.
      {"a&txtDaoDa=b", "x y", "http://skb.test/chaxun/result.asp?txtChuFa=a%26txtDaoDa%3Db&txtDaoDa=x%20y"},
      {"Az09-_.~", "#%", "http://skb.test/chaxun/result.asp?txtChuFa=Az09-_.~&txtDaoDa=%23%25"},
  };
  for (const AddressCase& c : cases) {
    const std::string url = getURL_SKB_ZZ(g(c.from), g(c.to), kHost);
    // The expected text is converted as well because the error message is GBK. The URLs are plain
    // ASCII and come through the conversion unchanged.
    EXPECT_EQ(url, g(c.expected)) << c.from << " / " << c.to;
    // The expected text itself says which cases are errors, so the table needs no extra column.
    EXPECT_EQ(isAddressError(url), std::string_view(c.expected).starts_with("error:"));
  }
}

TEST(TimetableAddress, ByTrain) {
  EXPECT_EQ(getURL_SKB_CC("", kHost), g("error:您还没有输入要查询的车次！"));
  EXPECT_TRUE(isAddressError(getURL_SKB_CC("", kHost)));
  EXPECT_EQ(getURL_SKB_CC("K47", kHost), "http://skb.test/chaxun/resultc.asp?txtCheCi=K47");
  // The train number is escaped but keeps its letter case, and the port stays part of the host.
  EXPECT_EQ(getURL_SKB_CC("k 47&x", "h:81"), "http://h:81/chaxun/resultc.asp?txtCheCi=k%2047%26x");
  EXPECT_EQ(getURL_SKB_CC(g("临1"), kHost),
            "http://skb.test/chaxun/resultc.asp?txtCheCi=%C1%D9"
            "1");
  // Only a text that starts with the prefix is an error; the same characters later in an address
  // do not count.
  EXPECT_FALSE(isAddressError("http://error:"));
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(TimetableRows, CountIsCappedAndAbsentMarkerGivesNone) {
  // These rows have no train link. That does not matter here, since counting and walking look only
  // at the markers and no row is dropped for its content.
  const std::string many = "<html>" + repeat("<tr id=\"tr1\">row</tr>", 130);
  EXPECT_EQ(countTimetableRows(cutTimetablePage(many, kRowMarker_SKB_ZZ), kRowMarker_SKB_ZZ), 100);
  int seen = 0;
  // The walk finds the first marker by itself, so it is given the whole page; counting above was
  // given the page already cut to it.
  forEachTimetableRow(many, kRowMarker_SKB_ZZ, [&](std::string_view) { ++seen; });
  EXPECT_EQ(seen, 100);

  // The colour is in upper case and the marker is compared byte for byte, so this is not a row.
  const std::string none = "<html><tr bgcolor=\"#FFFFFF\" onMouseOver=\"\"></html>";
  // Without a marker the page comes back whole, not empty. A caller has to rely on the count to
  // know that there are no rows.
  EXPECT_EQ(cutTimetablePage(none, kRowMarker_SKB_CC), none);
  EXPECT_EQ(countTimetableRows(none, kRowMarker_SKB_CC), 0);
  forEachTimetableRow(none, kRowMarker_SKB_CC,
                      [&](std::string_view) { ADD_FAILURE() << "no rows expected"; });
}

TEST(TimetableRows, WalkGivesTheSameBytesAsSkippingFromTheStart) {
  // Adjacent markers: the byte taken after a marker is the next marker's first.
  const std::string m(kRowMarker_SKB_ZZ);
  // Of the five markers only four are counted. One byte after each marker is skipped, so the
  // second marker's row swallows the first byte of the third, which then no longer matches.
  const std::string page = "head" + m + "0a" + m + m + "2b" + m + "3" + m;
  const std::string_view cut = cutTimetablePage(page, m);
  // The cut keeps the first marker at its front, so that row 0 is reached by the same step as the
  // later rows.
  EXPECT_EQ(cut.substr(0, m.size()), m);
  const int count = countTimetableRows(cut, m);
  EXPECT_EQ(count, 4);
  // Row 0 loses the "0" after its marker and runs on to the end of the page, past the markers of
  // the rows behind it.
  EXPECT_EQ(timetableRowText(cut, m, 0), "a" + m + m + "2b" + m + "3" + m);
  std::string_view walked = cut;
  // Goes two steps beyond the last row: stepping from row to row and skipping from the start must
  // agree there too, and neither may run out of range.
  for (int i = 0; i < count + 2; ++i) {
    walked = nextTimetableRow(walked, m);
    EXPECT_EQ(walked, timetableRowText(cut, m, i)) << "row " << i;
  }
  // The fifth marker ends the page, so the last row has no text.
  EXPECT_EQ(timetableRowText(cut, m, count - 1), "");
}

// A station-to-station row as the site writes it (UTF-8, converted by g()).
struct ZZRow {
  // A complete row by default; each member is a piece that a test can replace to disturb one of
  // the reader's cuts.
  std::string trainLink = "<a href=\"resultc.asp?txtCheCi=G7\">G7</a>";
  std::string title = "始发站";
  std::string startLinks;  // between the title and the start station link
  std::string hotel = "订酒店";
  std::string runTime = "5小时27分";
  std::string hardSeat = "593";
  std::string softSeat = "949";
};

// Site links are counted to find the arrival station, which is the fourth after the departure, map
// and bus links. The text of the hotel link after it leads to the arrival time. Keep this order
// when changing the row.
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

// Rows without a train number are gone from the result, so an index here can be lower than the
// row's place in the page.
std::vector<std::vector<std::string>> zzFields(const std::string& utf8Page) {
  std::vector<std::vector<std::string>> out;
  for (const TimetableTrainRow& r : readPage_SKB_ZZ(g(utf8Page), kHost)) {
    std::vector<std::string> row;
    for (const std::string& f : fieldsOf(r)) row.push_back(gbkToUtf8(f));
    out.push_back(row);
  }
  return out;
}

TEST(TimetableStationRow, EveryFieldOfACompleteRow) {
  const auto rows = zzFields("<table>" + zzRow({}) + "</table>");
  ASSERT_EQ(rows.size(), 1u);
  // Distance comes before running time in the record although the page has them the other way
  // round. The last cell holds only a space entity and reads as empty, while the dash is kept.
  const std::vector<std::string> expected = {"G7",   "始",        "北京南", "08:06", "上海虹桥", "13:33",
                                             "1318", "5小时27分", "593",    "949",   "-",        ""};
  EXPECT_EQ(rows[0], expected);
}

TEST(TimetableStationRow, Edges) {
  ZZRow noHotel;
  // Takes away the text 订酒店, so the search for it runs on into the next row.
  noHotel.hotel = "酒店";
  ZZRow blanks;
  blanks.hardSeat = "&nbsp;";
  blanks.softSeat = " \r\n\t949 &nbsp;\n";
  // The mark is two bytes long: one Chinese character in GBK, or both letters of "DJ" here.
  blanks.title = "DJ快车";
  ZZRow passing;
  passing.title = "过路车";
  ZZRow noTrain;
  noTrain.trainLink = "<a href=\"result.asp?txtCheCi=X\">X</a>";
  ZZRow otherSite;  // a link whose host ends in the site's host minus its first byte
  otherSite.startLinks = "<a href=\"http://www.kb.test/x\" target=\"_blank\">旁站</a>";

  // Row 0 lacks the hotel link: its arrival and running time come from row 1.
  ZZRow laterTimes;
  // Differs from the default so that the test can see the running time of row 0 being taken from
  // row 1.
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
  // The cut for the departure station matches the shortened host, so it stops at the foreign link
  // in front.
  EXPECT_EQ(rows[4][2], "旁站");
  EXPECT_EQ(rows[4][4], "上海虹桥");  // the fourth link is counted by the whole site link
}

TEST(TimetableStationRow, MissingMarkersGiveEmptyFields) {
  // Calls the row reader directly; the page reader would find no row marker in this text.
  for (const std::string& f : fieldsOf(readRow_SKB_ZZ("no markers here", TimetableSiteLinks(kHost))))
    EXPECT_EQ(f, "");
  // With another host the site-link cuts change nothing, and the station
  // fields take whatever lies between the first markers that remain.
  const TimetableTrainRow r = readPage_SKB_ZZ(g(zzRow({})), "other.test").at(0);
  EXPECT_EQ(r.startStation, "<a href=\"http://skb.test/zhan?z=1\" target=\"_blank" + g("北京南"));
  EXPECT_NE(r.endStation, g("上海虹桥"));
  // The train link is relative, so it is found whatever the host is.
  EXPECT_EQ(r.trainNo, "G7");
}

// A by-train row with ten cells after the running time, named c1 .. c10.
std::string ccRow(const std::string& runTime, const std::string& trainNo = "K47") {
  // The stop time 8分 and the day cell 当日 have no field of their own, and the reader has to step
  // over both to reach the running time.
  std::string row =
      "<tr bgcolor=\"#ffffff\" onMouseOver=\"on()\" onMouseOut=\"off()\">\n<td align=\"center\">" + trainNo +
      "</td><td align=\"center\"> 3 </td><td align=\"center\"><a href=\"http://skb.test/z\" "
      "target=\"_blank\">济南</a> <a href=\"http://skb.test/j\">预订</a></td><td align=\"center\">10:01</td>"
      "<td align=\"center\">10:09</td><td align=\"center\">495</td><td align=\"center\">8分</td>"
      "<td align=\"center\">当日</td><td align=\"center\">" +
      runTime + "</td>";
  // The name of a cell is its position after the running time, so the result shows directly which
  // cells were read as prices.
  for (int i = 1; i <= 10; ++i) row += "<td align=\"center\">c" + std::to_string(i) + "</td>";
  return row + "</tr>\n";
}

// Steps past the marker and reads the one row directly, so the page reader's dropping of rows
// plays no part in these checks.
std::vector<std::string> ccFields(const std::string& utf8Row) {
  std::vector<std::string> out;
  for (const std::string& f : fieldsOf(readRow_SKB_CC(nextTimetableRow(g(utf8Row), kRowMarker_SKB_CC))))
    out.push_back(gbkToUtf8(f));
  return out;
}

TEST(TimetableTrainRow, EveryFieldOfACompleteRow) {
  const std::vector<std::string> expected = {"K47",      "3",  "济南", "10:01", "10:09", "495",
                                             "3小时5分", "c1", "c2",   "c3",    "c4"};
  EXPECT_EQ(ccFields(ccRow("3小时5分")), expected);
}

TEST(TimetableTrainRow, PriceCellsMoveOnForUpperCaseDOrC) {
  struct Case {
    const char* runTime;
    std::vector<std::string> prices;
  };
  // A capital C or D in the running time shifts the prices: hard seat from c1 to c6, soft seat
  // from c2 to c7, with both sleepers also from c7. The last two cases show that lower case does
  // not.
  const Case cases[] = {
      {"3小时5分", {"c1", "c2", "c3", "c4"}}, {"CRH2", {"c6", "c7", "c7", "c7"}},
      {"2小时D", {"c6", "c7", "c7", "c7"}},   {"crh d", {"c1", "c2", "c3", "c4"}},
      {"c", {"c1", "c2", "c3", "c4"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> fields = ccFields(ccRow(c.runTime));
    // The prices follow the seven fields from train number to running time.
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 7, fields.end()), c.prices) << c.runTime;
    EXPECT_EQ(fields[6], c.runTime);
  }
}

TEST(TimetableTrainRow, RowsWithoutTrainNumberAreDropped) {
  // A number that is only a space entity counts as missing. The rows around it must keep their own
  // numbers and order.
  const std::string page =
      g("<table>" + ccRow("1小时", "K47") + ccRow("1小时", "&nbsp;") + ccRow("2小时", "K48") + "</table>");
  const std::vector<TimetableStopRow> rows = readPage_SKB_CC(page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].trainNo, "K47");
  EXPECT_EQ(rows[1].trainNo, "K48");
  // Empty text gives a record of empty fields; dropping it is left to the page reader.
  for (const std::string& f : fieldsOf(readRow_SKB_CC(""))) EXPECT_EQ(f, "");
}

TEST(TimetableGrid, StartColumnJoinsMarkAndStation) {
  TimetableTrainRow r;
  r.trainNo = "T1";
  r.startMark = g("过");
  r.startStation = g("上海");
  r.softSleeper = "502";
  const std::vector<std::string> row = gridRow(r);
  // Mark and station share the second column, so the twelve fields fit the eleven columns and the
  // soft sleeper is the last, at index 10.
  ASSERT_EQ(row.size(), static_cast<size_t>(kTimetableGridColumns));
  EXPECT_EQ(row[0], "T1");
  EXPECT_EQ(row[1], g("过 - 上海"));
  EXPECT_EQ(row[10], "502");
  // The separator stays even if mark and station are both empty.
  EXPECT_EQ(gridRow(TimetableTrainRow{})[1], " - ");

  TimetableStopRow c;
  c.trainNo = "K47";
  c.softSleeper = "469";
  // The by-train record already has one field for each column, so nothing is joined.
  EXPECT_EQ(gridRow(c), fieldsOf(c));
  EXPECT_EQ(gridRow(c).size(), static_cast<size_t>(kTimetableGridColumns));
}

}  // namespace
}  // namespace corvaly
