// SPDX-License-Identifier: GPL-3.0-or-later
// Result pages of the remaining-ticket site with the small variations real
// pages have, each read as the query reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gbk.h"
#include "fetch/fetch_failure.h"
#include "remaining/remaining_source.h"
#include "sites/site_catalog.h"

namespace corvaly {
namespace {

const std::string kHead = "<table><tr class=\"th1\"><td>head</td></tr>";
const std::string kMarker = "<tr class=\"th2\">";

// The cells of a row as the site writes them (UTF-8), with one of them swapped.
std::string cells(const std::string& seatCell = "<td><label><span class=\"y\">12</span></label></td>") {
  return "<td>08:30出发<br />12:40到达</td><td>北京<br />上海</td>"
         "<td><a href=\"/checi/K123.html\">K123</a><br />空调快速</td>"
         "<td><a href=\"/line/bj-sh.html\">北京-上海</a></td><td>1463公里<br />10小时10分</td>" +
         seatCell +
         "<td><label><span class=\"n\">0</span></label></td><td><label><span class=\"y\">5</span></label></td>"
         "<td><label><span class=\"n\"></span></label></td><td><label><span class=\"y\">有</span></label></td>";
}

const std::vector<std::string> kWorked = {"K123", "北京", "上海", "08:30", "12:40", "12", "--", "5", "--", "有",
                                          "北京 - 上海", "1463公里 - 10小时10分", "空调快速"};

struct Variation {
  const char* what;
  std::string page;  // UTF-8
  std::vector<std::vector<std::string>> shown;
  int dropped = 0;
  int emptied = 0;
};

TEST(RemainingPageVariations, EachRowShowsWhatCanBeRead) {
  std::vector<std::string> noHardSeat = kWorked;
  noHardSeat[5] = "";
  const Variation variations[] = {
      {"the worked row", kHead + kMarker + "\n" + cells() + "</tr></table>", {kWorked}},
      // Its cells start right after the marker: no train number, and markup
      // in the stations. Never shown.
      {"a row with an empty train number",
       kHead + kMarker + "\n" + cells() + "</tr>" + kMarker + cells() + "</tr></table>",
       {kWorked}},
      {"a seat count run on into the page",
       kHead + kMarker + "\n" +
           cells("<td><label><span class=\"y\">" + std::string(80, '9') + "</span></label></td>") + "</tr></table>",
       {noHardSeat},
       0,
       1},
      {"a no-trains page without the result table", "<div>没有找到符合条件的车次。</div>", {}},
  };
  const SiteDescription& site = *builtInSite("remaining");
  for (const Variation& v : variations) {
    const std::string page = utf8ToGbk(v.page);
    std::vector<std::vector<std::string>> shown;
    const SitePageReading reading = readRemainingPage(site, page, {}, [&](RemainingTicketRow&& row) {
      std::vector<std::string> fields;
      for (const std::string& f : remainingFieldValues(row)) fields.push_back(gbkToUtf8(f));
      shown.push_back(fields);
    });
    EXPECT_NO_THROW(requireReadPage(reading, page)) << v.what;
    EXPECT_EQ(shown, v.shown) << v.what;
    EXPECT_EQ(static_cast<int>(reading.dropped.size()), v.dropped) << v.what;
    EXPECT_EQ(reading.emptiedFields(), v.emptied) << v.what;
  }
}

}  // namespace
}  // namespace corvaly
