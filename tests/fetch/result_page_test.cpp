// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "fetch/row_walk.h"
#include "remaining/remaining_source.h"
#include "resale/resale_sources.h"
#include "timetable/timetable_page_kinds.h"

namespace corvaly {
namespace {

// Pins down when a fetched page counts as a result page: a row marker or the site's frame is
// enough, and without both requireResultPage throws PageNotRecognised. This helper turns that into
// a bool and also checks the failure kind carried by the exception. The first test runs it over
// small pages, the second compares the marker and frame constants of the sites without reading a
// page.
bool recognised(std::string_view page, std::string_view rowMarker, std::string_view frame) {
  try {
    requireResultPage(page, rowMarker, frame);
    return true;
  } catch (const PageNotRecognised& e) {
    EXPECT_EQ(e.kind(), FetchFailureKind::NotRecognised);
    return false;
  }
}

TEST(ResultPage, RecognisedByARowOrTheFrame) {
  const struct {
    const char* name;
    std::string page;
    bool recognised;
  } cases[] = {
      {"rows and frame", "<tr class=\"th1\"><th>x</th></tr><tr class=\"th2\"><td>K1</td></tr>", true},
      {"frame without rows", "<table><tr class=\"th1\"><th>x</th></tr></table>", true},
      {"rows without frame", "<tr class=\"th2\"><td>K1</td></tr>", true},
      {"neither", "<html><body>maintenance</body></html>", false},
      {"empty", "", false},
      {"stray bytes", std::string("\x00\xff\x81<tr class=\"th", 14), false},
      {"a marker cut in half at the end", "<tr class=\"th", false},
  };
  // The stray-bytes page is built with an explicit length of 14, because its first byte is zero
  // and would end a plain C string at once.
  for (const auto& c : cases)
    EXPECT_EQ(recognised(c.page, kRemainingRowMarker, kRemainingResultFrame), c.recognised) << c.name;
}

// Every site names a frame that is no row marker, so a page of rows alone
// and a page of the frame alone are told apart from nothing at all.
TEST(ResultPage, EverySiteNamesAFrameApartFromItsRows) {
  std::vector<std::pair<std::string_view, std::string_view>> sites = {
      {kRemainingRowMarker, kRemainingResultFrame},
      {stationToStationPage().rowMarker, stationToStationPage().resultFrame},
      {trainStopsPage().rowMarker, trainStopsPage().resultFrame},
  };
  for (ResaleBoard board : kResaleBoards)
    sites.emplace_back(resaleSource(board).rowMark, resaleSource(board).resultFrame);
  // Neither text may contain the other: if the frame held the row marker, an empty result would
  // already look like a page with rows.
  for (const auto& [rowMarker, frame] : sites) {
    EXPECT_FALSE(frame.empty()) << rowMarker;
    EXPECT_EQ(std::string_view(frame).find(rowMarker), std::string_view::npos) << frame;
    EXPECT_EQ(std::string_view(rowMarker).find(frame), std::string_view::npos) << frame;
  }
}

}  // namespace
}  // namespace corvaly
