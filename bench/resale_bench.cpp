// SPDX-License-Identifier: GPL-3.0-or-later
// The resale collection's two hot paths: admitting a 100-row result page of
// each board (goal: under 1 ms), and the redraw over 10,000 collected posts,
// with and without turning every cell into the grid model's text (goal:
// under 30 ms).

#include <benchmark/benchmark.h>

#include <QMutexLocker>
#include <QString>
#include <vector>

#include "core/gbk.h"
#include "pages/resale_sites.h"
#include "resale/resale_sources.h"

namespace corvaly {
namespace {

const Clock kClock(QDateTime(QDate(2011, 1, 6), QTime(10, 5)));

// The hosts the pages below link to.
Settings boardHosts() {
  Settings s;
  s.resaleLinkHost58 = "link.test";
  s.resaleHostHuoche = "huoche.test";
  s.resaleHostHuochepiao = "hcp.test";
  return s;
}
const Settings kHosts = boardHosts();

std::vector<demo::ResalePost> posts(int n) {
  const char* seats[] = {"二等座", "硬卧", "无座", "一等座", "软卧"};
  std::vector<demo::ResalePost> out;
  for (int i = 0; i < n; ++i) {
    std::string id = "p";
    for (int k = i; k > 0 || id.size() == 1; k /= 26) id += static_cast<char>('a' + k % 26);
    out.push_back({id, "G" + std::to_string(100 + i % 50), "北京南", "上海虹桥", seats[i % 5], 1 + i % 3,
                   QDate(2011, 1, 7 + i % 20), QDateTime(QDate(2011, 1, 6), QTime(8, i % 60))});
  }
  return out;
}

std::string pageOf(ResaleBoard source, const std::vector<demo::ResalePost>& p) {
  const ResaleSource& s = resaleSource(source);
  switch (source) {
    case ResaleBoard::S58:
      return decodeResalePage(s, demo::resale58Page("link.test", p));
    case ResaleBoard::Huoche:
      return decodeResalePage(s, demo::resaleHuochePage("huoche.test", p));
    case ResaleBoard::Huochepiao:
      break;
  }
  return decodeResalePage(s, demo::resaleHuochepiaoPage(p));
}

void BM_AdmitHundredRowPage(benchmark::State& state) {
  const ResaleBoard source = static_cast<ResaleBoard>(state.range(0));
  const std::string page = pageOf(source, posts(100));
  const ResaleFieldContext context{kClock, kHosts};
  for (auto _ : state) {
    ResaleCollection collection(std::make_shared<QMutex>());
    ResalePageTally tally;
    readResalePage(collection, resaleSource(source), page, context, tally);
    if (tally.admitted != 100) state.SkipWithError("not every row was admitted");
    benchmark::DoNotOptimize(tally);
  }
}
BENCHMARK(BM_AdmitHundredRowPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 10,000 posts: a hundred full pages of each board's kind, all admitted.
ResaleCollection& tenThousandPosts() {
  static ResaleCollection collection(std::make_shared<QMutex>());
  if (collection.size() == 0) {
    const std::vector<demo::ResalePost> all = posts(10000);
    for (int p = 0; p < 100; ++p) {
      const std::vector<demo::ResalePost> page(all.begin() + p * 100, all.begin() + p * 100 + 100);
      ResalePageTally tally;
      readResalePage(collection, resaleSource(ResaleBoard::Huoche), pageOf(ResaleBoard::Huoche, page),
                     ResaleFieldContext{kClock, kHosts}, tally);
    }
  }
  return collection;
}

void BM_Redraw(benchmark::State& state) {
  ResaleCollection& collection = tenThousandPosts();
  if (collection.size() != 10000) state.SkipWithError("the posts were not all admitted");
  const std::string all = utf8ToGbk("全部");
  for (auto _ : state) benchmark::DoNotOptimize(collection.redraw(all, "").rows.size());
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond);

// The redraw as the grid takes it: every cell of every row as a QString.
void BM_RedrawIntoCells(benchmark::State& state) {
  ResaleCollection& collection = tenThousandPosts();
  const std::string all = utf8ToGbk("全部");
  for (auto _ : state) {
    const ResaleRedraw redraw = collection.redraw(all, "");
    std::vector<std::vector<QString>> columns(kResaleGridColumns, std::vector<QString>(redraw.rows.size()));
    for (size_t r = 0; r < redraw.rows.size(); ++r)
      for (int c = 0; c < kResaleGridColumns; ++c) columns[c][r] = toQString(redraw.rows[r].cells[c]);
    benchmark::DoNotOptimize(columns.data());
  }
}
BENCHMARK(BM_RedrawIntoCells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvaly
