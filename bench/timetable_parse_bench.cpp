// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a 100-row station-to-station page: the timetable reader (one walk
// over the page, views into it) against the plain way (every row skipped to
// from the page start, every step copying its text).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "literal_cut.h"
#include "pages/timetable_site.h"
#include "timetable/timetable_reading.h"

namespace corvaly {
namespace {

// Builds one page of 100 rows, reads it in two ways and times each of them. fastPage turns the
// reader's records into plain field lists, and literalPage builds the same kind of list from the
// literal extractor steps. Both benchmarks go through sameResult before their timed loop, so
// neither reports a time unless the two lists are equal.
const std::string kHost = "127.0.0.1:17812";

std::string hundredRowPage() {
  std::vector<demo::DemoLeg> legs = demo::demoTrainsBetween("北京", "上海");
  for (const demo::DemoLeg& leg : demo::demoTrainsBetween("北京", "南京")) legs.push_back(leg);
  // resize() cuts the joined list to exactly 100 legs, the number sameResult expects; a shorter
  // list would be filled up with default-constructed legs.
  legs.resize(100);
  return demo::timetableStationsPage(kHost, "北京", "上海", legs);
}

// Built on the first call and kept until the program ends, so views into the text stay valid.
// sameResult makes that first call, which keeps the building out of the timed loops.
const std::string& page() {
  static const std::string text = hundredRowPage();
  return text;
}

// The extractor steps, each taking and returning whole texts.
std::string cut(std::string text, std::string mark) { return literalCutToMark(text, mark); }
std::string skip(std::string text, std::string mark, int k) {
  return literalSkipMarks(text, mark, k, static_cast<int>(mark.size()));
}
std::string cell(std::string text, int k) { return literalGetBetween(skip(text, "\">", k), "\">", "</td>"); }

const std::string kMinute = "\xB7\xD6";                 // 分
const std::string kHotel = "\xB6\xA9\xBE\xC6\xB5\xEA";  // 订酒店

std::vector<std::string> literalRow(std::string row) {
  const std::string site = kHost + "/";
  // The order of these twelve entries matters, because the list is compared entry by entry with
  // what fieldsOf yields. substr(0, 2) counts bytes, which is one Chinese character in GBK, and is
  // valid on an empty string too.
  return {literalGetBetween(row, "<a href=\"resultc.asp?txtCheCi=", "\">"),
          literalGetBetween(row, "title=\"", "\">").substr(0, 2),
          literalGetBetween(cut(cut(row, "title=\""), site.substr(1)), "\">", "</a>"),
          literalGetBetween(cut(row, "title=\""), "height=\"18\">", "</td>"),
          literalGetBetween(skip(cut(row, "title=\""), site, 4), "\">", "</a>"),
          cell(cut(row, kHotel), 0),
          literalGetBetween(cut(row, kMinute), "align=\"center\">", "</td>"),
          cell(cut(row, kHotel), 1),
          cell(cut(row, kMinute), 1),
          cell(cut(row, kMinute), 2),
          cell(cut(row, kMinute), 3),
          cell(cut(row, kMinute), 4)};
}

std::vector<std::vector<std::string>> literalPage(std::string text) {
  const std::string marker(stationToStationPage().rowMarker);
  const std::string cutPage = literalCutToMark(text, marker);
  const int count = literalCountMarks(cutPage, marker);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> row =
        literalRow(literalSkipMarks(cutPage, marker, i + 1, static_cast<int>(marker.size())));
    // A row whose first field comes out empty is dropped, so it never reaches the comparison.
    if (!row[0].empty()) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::vector<std::string>> fastPage(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  const TimetablePageKind<TimetableTrainRow>& kind = stationToStationPage();
  for (const TimetableTrainRow& record : readTimetablePage(kind, text, kHost))
    rows.push_back(fieldsOf(kind, record));
  return rows;
}

bool sameResult(benchmark::State& state) {
  const auto fast = fastPage(page());
  // The size is tested as well because two empty results would also be equal, and the times would
  // then say nothing about reading rows.
  if (fast.size() != 100 || fast != literalPage(page())) {
    state.SkipWithError("the two ways read the page differently");
    return false;
  }
  return true;
}

void BM_TimetablePageWalk(benchmark::State& state) {
  if (!sameResult(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(readTimetablePage(stationToStationPage(), page(), kHost));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page().size()));
}

void BM_TimetablePageLiteral(benchmark::State& state) {
  if (!sameResult(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(literalPage(page()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page().size()));
}

BENCHMARK(BM_TimetablePageWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimetablePageLiteral)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvaly
