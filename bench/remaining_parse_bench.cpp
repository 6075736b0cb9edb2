// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a 100-row result page: the one-pass walk over views against the
// plain way that copies the page for every row and every field.

#include <benchmark/benchmark.h>

#include <vector>

#include "fetch/text_cut.h"
#include "literal_cut.h"
#include "pages/remaining_site.h"
#include "remaining/remaining_source.h"
#include "sites/site_catalog.h"

namespace {

using namespace corvaly;

// Built on the first call and kept for the program's life, so the three benchmarks read the same
// bytes and each first takes the page before its timed loop.
const std::string& hundredRowPage() {
  static const std::string page = [] {
    std::vector<demo::RemainingRow> rows;
    for (int i = 0; i < 100; ++i) {
      // Adding 10 keeps the minutes at two digits: departures run from 08:10 to 08:59, arrivals
      // from 21:10 to 21:58. Row 99 gets 08:59 and 21:11.
      demo::RemainingRow row{"08:" + std::to_string(10 + i % 50),
                             "21:" + std::to_string(10 + i % 49),
                             "北京",
                             "上海",
                             "K" + std::to_string(100 + i),
                             "空调快速",
                             "北京",
                             "上海",
                             "bj-sh",
                             "1463公里",
                             "13小时" + std::to_string(i % 60) + "分",
                             {std::to_string(i), "0", "", "有", "无"}};
      rows.push_back(row);
    }
    return demo::remainingResultPage("北京 - 上海", rows, 1, 3,
                                     "/beijing-shanghai.html?date=2011-01-20&checi=&page=");
  }();
  return page;
}

// The walk keeps its own place in the page, so each next() must be called once per row and in
// order.
std::vector<RemainingTicketRow> readWalk(const std::string& page) {
  std::vector<RemainingTicketRow> records;
  RemainingRowWalk walk(page);
  for (int i = 0; i < walk.count(); ++i) records.push_back(readRemainingRow(walk.next()));
  return records;
}

// The parsers with every cut taking and giving whole texts.
std::string seatLiteral(const std::string& row, int k) {
  // Since "<label>" has 7 bytes, an extra of 8 drops the tag and two bytes more. With fewer than k
  // labels the skip stays behind the last one found.
  std::string count = literalGetBetween(literalSkipMarks(row, "<label>", k, 8), "\">", "</span>");
  // An empty count and "0" both become "--", while words such as 有 pass through unchanged.
  return count.empty() || count == "0" ? "--" : count;
}

// Each field is cut afresh from the whole of `row`, so the fields can be read in any order, at the
// price of repeated copies.
RemainingTicketRow readRowLiteral(const std::string& row) {
  // Spelled as GBK bytes, because the UTF-8 form of these words would not match a GBK page.
  const std::string depart = "\xB3\xF6\xB7\xA2";  // 出发
  const std::string arrive = "\xB5\xBD\xB4\xEF";  // 到达
  RemainingTicketRow r;
  // Three "<td>" skips end one byte into the third cell's content; the train number is its link
  // text, and the train type below is what follows the line break.
  r.trainNo = literalGetBetween(literalSkipMarks(row, "<td>", 3, 4), "html\">", "</a><br />");
  r.fromStation = literalGetBetween(literalSkipMarks(row, "<td>", 1, 4), "<td>", "<br />");
  r.toStation = literalGetBetween(literalSkipMarks(row, "<br />", 1, 6), "<br />", "</td>");
  r.departTime = literalGetBetween(row, "<td>", depart);
  r.arriveTime = replaceAll(literalGetBetween(row, depart + "<br />", arrive), "</a>", "");
  r.hardSeat = seatLiteral(row, 1);
  r.softSeat = seatLiteral(row, 2);
  r.hardSleeper = seatLiteral(row, 3);
  r.softSleeper = seatLiteral(row, 4);
  r.standing = seatLiteral(row, 5);
  r.route = replaceAll(literalGetBetween(literalSkipMarks(row, "<td>", 4, 4), "html\">", "</a>"), "-", " - ");
  // The marker "<td" without its bracket also counts cells whose tag carries attributes. Both
  // halves use the same cut: the text before the line break, then the text after it.
  r.distanceDuration = literalGetBetween(literalSkipMarks(row, "<td", 4, 3), "<td>", "<br />") + " - " +
                       literalGetBetween(literalSkipMarks(row, "<td", 4, 3), "<br />", "</td>");
  r.trainType = literalGetBetween(literalSkipMarks(row, "<td>", 3, 4), "</a><br />", "</td>");
  return r;
}

std::vector<RemainingTicketRow> readLiteral(const std::string& fetched) {
  const std::string marker(kRemainingRowMarker);
  const std::string page = literalCutToMark(fetched, marker);
  // The count stops at 100, just enough for this page; rows beyond that would not be read.
  const int n = literalCountMarks(page, marker);
  std::vector<RemainingTicketRow> records;
  // Rows count from 1, as a skip of 0 leaves the page uncut. Each row starts again at the page's
  // top, so 100 rows take 1 + 2 + ... + 100 = 5050 front cuts. The text handed on runs to the
  // page's end, not the row's.
  for (int i = 1; i <= n; ++i)
    records.push_back(readRowLiteral(literalSkipMarks(page, marker, i, kRemainingRowSkip)));
  return records;
}

// Order matters: row i is compared with row i, field by field. The size check comes first so that
// b[i] stays in range.
bool sameRecords(const std::vector<RemainingTicketRow>& a, const std::vector<RemainingTicketRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (remainingFieldValues(a[i]) != remainingFieldValues(b[i])) return false;
  return true;
}

void BM_RemainingPageWalk(benchmark::State& state) {
  const std::string& page = hundredRowPage();
  const std::vector<RemainingTicketRow> walked = readWalk(page);
  // Checked before timing. The test for 100 rows catches the case where both ways agree but read
  // too few.
  if (walked.size() != 100 || !sameRecords(walked, readLiteral(page)))
    state.SkipWithError("the walk and the literal way read different rows");
  for (auto _ : state) benchmark::DoNotOptimize(readWalk(page));
  // Counts rows rather than pages, so the reported rate is rows per second.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RemainingPageWalk)->Unit(benchmark::kMicrosecond);

// The page as a query reads it: recognised, its rows read and checked by
// the site's description in effect.
std::vector<RemainingTicketRow> readAsQueried(const SiteDescription& site, const std::string& page) {
  std::vector<RemainingTicketRow> records;
  // Rows arrive one at a time through the callback, which moves each into the list instead of
  // copying it.
  readRemainingPage(site, page, {}, [&](RemainingTicketRow&& row) { records.push_back(std::move(row)); });
  return records;
}

void BM_RemainingPageRead(benchmark::State& state) {
  const std::string& page = hundredRowPage();
  // Fetched once, outside the timed loop, and held here while the loop reads through it.
  const SiteDescriptionPtr site = builtInSite("remaining");
  if (!sameRecords(readAsQueried(*site, page), readLiteral(page)))
    state.SkipWithError("the reader and the literal way read different rows");
  for (auto _ : state) benchmark::DoNotOptimize(readAsQueried(*site, page));
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RemainingPageRead)->Unit(benchmark::kMicrosecond);

// Needs no check of its own, as the two benchmarks above compare their rows with this reader's.
void BM_RemainingPageLiteral(benchmark::State& state) {
  const std::string& page = hundredRowPage();
  for (auto _ : state) benchmark::DoNotOptimize(readLiteral(page));
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RemainingPageLiteral)->Unit(benchmark::kMicrosecond);

}  // namespace
