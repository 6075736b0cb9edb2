// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/text_cut.h"

#include <gtest/gtest.h>

#include <string>

namespace corvaly {
namespace {

// Holds the marker functions to worked examples: cutting out the text between two markers,
// counting markers, cutting to one and skipping several. The expected values fix details that
// callers depend on, such as the cap of 100 on a count and the exact byte where a skip lands. One
// further test compares repeated single skips with one long skip, and this helper builds the long
// inputs for the count.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct BetweenCase {
  std::string text, start, end, expected;
};

// The first case shows the whole path: the end marker bounds the piece, then the inner start
// marker and the "&nbsp;" are removed, not turned into blanks, and the ends are trimmed, giving
// "AB C".
TEST(TextCut, GetBetweenWorkedExamples) {
  const BetweenCase cases[] = {
      {"<b>x</b><td> A&nbsp;B <td>C</td>", "<td>", "</td>", "AB C"},
      {"<td>08:30\xB3\xF6\xB7\xA2<br />12:40\xB5\xBD\xB4\xEF</td>", "<td>", "\xB3\xF6\xB7\xA2", "08:30"},
      {"abc", "<td>", "</td>", ""},
      {"<td>abc", "<td>", "</td>", ""},
      // The end marker is searched from the start marker itself.
      {"<td>x</td>", "<td>", "td", "<"},
      // Removing one "&nbsp;" does not make a new one out of its neighbours.
      {"<p>&nb&nbsp;sp;</p>", "<p>", "</p>", "&nbsp;"},
      {"<p>\t\r\n x \x01</p>", "<p>", "</p>", "x"},
      {"<td>a", "", "a", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(getBetween(c.text, c.start, c.end), c.expected) << c.text;
}

// After a hit the search resumes one byte past the marker, so of 150 adjacent markers every second
// one is missed and 75 remain. With one byte between them all 150 are found, and the cap makes
// that 100.
TEST(TextCut, CountMarksWorkedExamples) {
  EXPECT_EQ(countMarks("<td>a</td><td>b</td><td><td>c", "<td>"), 3);
  EXPECT_EQ(countMarks(repeat("<td>", 150), "<td>"), 75);
  EXPECT_EQ(countMarks(repeat("<td>a", 150), "<td>"), 100);
  EXPECT_EQ(countMarks("abc", "<td>"), 0);
  EXPECT_EQ(countMarks("", "<td>"), 0);
  EXPECT_EQ(countMarks("<td>", "<td>"), 1);
}

TEST(TextCut, CutToMarkWorkedExamples) {
  EXPECT_EQ(cutToMark("abc<td>def<td>g", "<td>"), "<td>def<td>g");
  EXPECT_EQ(cutToMark("abc", "<td>"), "abc");
}

struct SkipCase {
  std::string text;
  int n, extra;
  std::string expected;
};

// A skip lands extra + 1 bytes after the start of the marker. The second "<td>" in cells is at 10,
// so extra 4 gives 15, the "</td>" after the 2. Asking for more markers than exist stops at the
// last one.
TEST(TextCut, SkipMarksWorkedExamples) {
  const std::string cells = "<td>1</td><td>2</td><td>3</td>";
  const SkipCase cases[] = {
      {cells, 2, 4, "</td><td>3</td>"},
      {cells, 2, 3, "2</td><td>3</td>"},
      {cells, 5, 3, "3</td>"},
      {"<td>1</td>", 0, 3, "<td>1</td>"},
      {"<td>1</td>", -1, 3, "<td>1</td>"},
      {"ab<td>", 1, 4, ""},      // the last marker lies within extra bytes of the end
      {cells, 1, 0, "td>1</td><td>2</td><td>3</td>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skipMarks(c.text, "<td>", c.n, c.extra), c.expected) << c.n << "/" << c.extra;
}

TEST(TextCut, WalkingRowByRowEqualsSkippingFromTheStart) {
  std::string page = "head";
  for (int i = 0; i < 120; ++i) page += "<tr class=\"th2\">\n<td>" + std::to_string(i) + "</td></tr>";
  page += "<tr class=\"th2\">";  // a marker right at the end
  const std::string marker = "<tr class=\"th2\">";
  // The marker has 16 bytes, so 15 lands right behind it and 16 one byte later. 40 is longer than
  // a whole row of 32 to 34 bytes, so a skip passes over the next marker.
  for (int extra : {0, 15, 16, 40}) {
    std::string_view row = page;
    for (int i = 1; i <= 125; ++i) {
      row = skipMarks(row, marker, 1, extra);
      ASSERT_EQ(row, skipMarks(page, marker, i, extra)) << "row " << i << " extra " << extra;
    }
  }
}

// The literals are split because a hex escape would otherwise swallow the digit after it.
TEST(TextCut, NormalizeDateText) {
  // 2011年1月6日 08:30
  EXPECT_EQ(normalizeDateText("2011\xC4\xEA" "1\xD4\xC2" "6\xC8\xD5 08:30"), "2011-1-6 08:30");
  EXPECT_EQ(normalizeDateText("2011-01-06"), "2011-01-06");
}

TEST(TextCut, ZeroBytesAreOrdinaryBytes) {
  const std::string text("<a>x\0y</a>", 10);
  EXPECT_EQ(getBetween(text, "<a>", "</a>"), std::string("x\0y", 3));
}

}  // namespace
}  // namespace corvaly
