// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/remaining_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gbk.h"
#include "fetch/text_cut.h"

namespace corvaly {
namespace {

// Checks how result pages of the ticket site are cut into rows and fields, how the number of pages
// is read, and how query addresses are built. RemainingRowWalk finds the rows by their marker, and
// the field parsers then search each row's text for its cells. The pager is read from the page as
// a whole, apart from the rows. The parsers work on GBK bytes, so Chinese text is converted before
// it goes in or is compared. Results for odd markup are pinned exactly, so a more tolerant parser
// would fail here.
std::string gbk(const std::string& utf8) { return utf8ToGbk(utf8); }

// The ten cells of the worked example row, as the site writes them.
const std::string kExampleCells =
    gbk("<td>08:30出发<br />12:40到达</td>"
        "<td>北京<br />上海</td>"
        "<td><a href=\"/checi/K123.html\">K123</a><br />空调快速</td>"
        "<td><a href=\"/line/bj-sh.html\">北京-上海</a></td>"
        "<td>1463公里<br />10小时10分</td>"
        "<td><label><span class=\"y\">12</span></label></td>"
        "<td><label><span class=\"n\">0</span></label></td>"
        "<td><label><span class=\"y\">5</span></label></td>"
        "<td><label><span class=\"n\"></span></label></td>"
        "<td><label><span class=\"y\">有</span></label></td>");

// The text between the marker and the first cell is left to the caller because the parsers depend
// on it. The head row stands before the marker and is not counted.
std::string examplePage(const std::string& afterMarker) {
  return "<table><tr class=\"th1\"><td>head</td></tr>" + std::string(kRemainingRowMarker) + afterMarker +
         kExampleCells + "</tr></table>";
}

std::vector<std::string> firstRowFields(const std::string& page) {
  RemainingRowWalk walk(page);
  EXPECT_EQ(walk.count(), 1);
  return remainingFieldValues(readRemainingRow(walk.next()));
}

std::vector<std::string> gbkFields(const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const auto& s : utf8) out.push_back(gbk(s));
  return out;
}

TEST(RemainingSource, WorkedExampleRow) {
  // The seat counts 0 and nothing both become two hyphens, the route gets blanks around its
  // hyphen, and the two lines of the distance cell are joined with one.
  EXPECT_EQ(firstRowFields(examplePage("\n")),
            gbkFields({"K123", "北京", "上海", "08:30", "12:40", "12", "--", "5", "--", "有", "北京 - 上海",
                       "1463公里 - 10小时10分", "空调快速"}));
}

TEST(RemainingSource, FirstCellRightAfterTheMarkerShiftsTheTdParsers) {
  // Without the line break the cells found by counting td tags are off by one: the start station
  // is read from the train number's cell. The seat counts are found by their labels and stay
  // right.
  EXPECT_EQ(firstRowFields(examplePage("")),
            gbkFields({"", "<a href=\"/checi/K123.html\">K123</a>", "上海", "", "12:40", "12", "--", "5",
                       "--", "有", "", " - 10小时10分", ""}));
}

TEST(RemainingSource, EmptyRowText) {
  // An empty row is no error. The distance keeps its joining hyphen even with both halves empty.
  EXPECT_EQ(remainingFieldValues(readRemainingRow("")),
            (std::vector<std::string>{"", "", "", "", "", "--", "--", "--", "--", "--", "", " - ", ""}));
}

// The position in the list decides the seat kind: hardSeat reads the first label, standing the
// fifth.
std::string seats(const std::vector<std::string>& counts) {
  std::string cells;
  for (const auto& c : counts) cells += "<td><label><span class=\"y\">" + c + "</span></label></td>";
  return cells;
}

TEST(RemainingSource, FieldEdges) {
  struct Case {
    std::string (*parse)(std::string_view);
    std::string row, expected;
  };
  const Case cases[] = {
      // Only "0" and nothing become "--"; blanks are trimmed first.
      {remaining_field::hardSeat, seats({"00"}), "00"},
      {remaining_field::hardSeat, seats({" 0 "}), "--"},
      {remaining_field::hardSeat, seats({"&nbsp;"}), "--"},
      {remaining_field::standing, seats({"1", "2", "3", "4", gbk("无")}), gbk("无")},
      // A missing label cell: the skip stops at the last label found.
      {remaining_field::softSeat, seats({"1"}), "1"},
      {remaining_field::arriveTime, gbk("出发<br /><a>12:40</a></a>到达"), "<a>12:40"},
      {remaining_field::route, "<td>1<td>2<td>3<td>4<td><a href=\"x.html\">a-b-c</a>", "a - b - c"},
      {remaining_field::distanceDuration, "<td>x<td>x<td>x<td>x<td>1<br />2</td>", "1 - 2"},
      {remaining_field::trainNo, "<td>1<td>2<td>3<a href=\"D5.html\">D5</a><br />x</td>", "D5"},
      {remaining_field::trainType, "<td>1<td>2<td>3<a href=\"D5.html\">D5</a><br /> x </td>", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.parse(c.row), c.expected) << c.row;
}

TEST(RemainingSource, WalkMatchesSkipFromTheStartAndRunsIntoLaterRows) {
  // The first row has no seat cells: its counts come from the next row.
  const std::string marker(kRemainingRowMarker);
  // Four markers that count as three rows: the first, the adjacent pair as one, and the last with
  // nothing after it.
  const std::string page =
      "junk" + marker + "\n<td>a</td>" + marker + marker + "\n" + kExampleCells + "</tr>" + marker;
  RemainingRowWalk walk(page);
  EXPECT_EQ(walk.rows().substr(0, marker.size()), marker);
  ASSERT_EQ(walk.count(), 3);  // the adjacent marker is not counted
  // Views own no text, so page must stay unchanged until the last check below.
  std::vector<std::string_view> rows;
  for (int i = 1; i <= walk.count(); ++i) {
    rows.push_back(walk.next());
    // Stepping with next has to give the same row as skipping i markers from the start of the
    // page.
    EXPECT_EQ(rows.back(), skipMarks(page, marker, i, kRemainingRowSkip)) << i;
  }
  // A row is not cut off at the next marker, so a missing cell is filled from a later row.
  EXPECT_EQ(remaining_field::hardSeat(rows[0]), "12");
  EXPECT_EQ(rows[2], "");
}

TEST(RemainingSource, HundredRowsAtMost) {
  std::string page;
  for (int i = 0; i < 130; ++i) page += std::string(kRemainingRowMarker) + "\n" + kExampleCells;
  // 130 rows are on the page; those beyond the hundredth are not counted.
  EXPECT_EQ(RemainingRowWalk(page).count(), 100);
}

TEST(RemainingSource, ReadPageCount) {
  struct Case {
    std::string page;
    // -1 means no pager: the previous-page and next-page texts must both be there, in that order.
    // 0 is a pager whose only link has no page number.
    int expected;
  };
  std::string hundred = gbk("上一页");
  // Every link says page=1, yet 99 is expected: the result follows the number of links, capped at
  // 99, and not the highest page number.
  for (int i = 0; i < 120; ++i) hundred += "<a href=\"?x&page=1\">1</a>";
  hundred += gbk("下一页");
  const Case cases[] = {
      {gbk("<a>上一页</a> <a href=\"a&page=1\">1</a> <a href=\"a&page=2\">2</a> <a "
           "href=\"a&page=2\">下一页</a>"),
       2},
      {gbk("<a>上一页</a><a href=\"a&page=\">1</a><a>下一页</a>"), 0},
      {gbk("no pager <a href=\"a&page=2\">2</a> 下一页"), -1},
      {gbk("上一页 &page=1 &page=2"), -1},  // no next-page link
      {gbk("下一页 &page=2 上一页"), -1},   // next-page link only before
      {hundred, 99},
  };
  for (const auto& c : cases) EXPECT_EQ(readPageCount(c.page), c.expected) << gbkToUtf8(c.page);
}

TEST(RemainingSource, BuildRemainingUrl) {
  const std::string host = "127.0.0.1:17811";
  EXPECT_EQ(buildRemainingUrl(host, gbk("北京"), gbk("上海"), "2011-01-20", ""),
            "http://127.0.0.1:17811/beijing-shanghai.html?date=2011-01-20&checi=&page=");
  // Full-width and ordinary letters both end up as lower-case ASCII and the blank is dropped, so
  // the second name becomes ab1x. The train text keeps its capitals.
  EXPECT_EQ(buildRemainingUrl("h", gbk("上海虹桥"), gbk("Ａｂ１ X"), "2012-02-29", "K123"),
            "http://h/shanghaihongqiao-ab1x.html?date=2012-02-29&checi=K123&page=");
  // The train text can neither end the value nor add a key.
  EXPECT_EQ(buildRemainingUrl("h", gbk("北京"), gbk("上海"), "2011-01-20", gbk(" k1&page=9#动")),
            "http://h/beijing-shanghai.html?date=2011-01-20&checi=%20k1%26page%3D9%23%B6%AF&page=");
  // Characters without a reading vanish, leaving empty station parts.
  EXPECT_EQ(buildRemainingUrl("h", gbk("佛"), gbk("佛山"), "2011-01-20", ""),
            "http://h/-shan.html?date=2011-01-20&checi=&page=");
  // Empty names are not refused at this level; they leave just the hyphen.
  EXPECT_EQ(buildRemainingUrl("h", "", "", "2011-01-20", ""), "http://h/-.html?date=2011-01-20&checi=&page=");
}

// Both form and calendar count: 2011-02-30 is well formed but names no day. Blanks around a date
// are not trimmed, and no address is returned for a refused one.
TEST(RemainingSource, UnreadableDatesThrow) {
  for (const char* date : {"", "2011-1-6", "2011-01-2", "11-01-20", "2011/01/20", " 2011-01-20",
                           "2011-01-20 ", "2011-02-30", "2011-13-01", "20110120", "2011-01-20x"})
    EXPECT_THROW(buildRemainingUrl("h", "a", "b", date, ""), RemainingDateError) << date;
  EXPECT_EQ(readTravelDate("2011-12-31"), QDate(2011, 12, 31));
}

}  // namespace
}  // namespace corvaly
