// SPDX-License-Identifier: GPL-3.0-or-later
// Reading every field of a 100-row remaining-ticket page: the cutting helpers
// as the page workers use them (views, rows walked in one pass) against the
// plain copy-based way (every row skipped to from the start of the page).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/gbk.h"
#include "fetch/text_cut.h"
#include "literal_cut.h"

namespace corvaly {
namespace {

const std::string kRowMarker = "<tr class=\"th2\">";
constexpr int kRowSkip = 16;
constexpr int kRows = 100;

// One field: optionally skip to the n-th marker, then cut between two markers
// (distanceDuration cuts twice from the same place and joins the parts).
struct FieldRule {
  std::string skipMarker;
  int n = 0;
  int extra = 0;
  std::string start, end;
  std::string start2, end2;
};

std::vector<FieldRule> fieldRules() {
  const std::string depart = utf8ToGbk("出发");
  const std::string arrive = utf8ToGbk("到达");
  std::vector<FieldRule> rules = {
      {"<td>", 3, 4, "html\">", "</a><br />", "", ""},  // trainNo
      {"<td>", 1, 4, "<td>", "<br />", "", ""},         // fromStation
      {"<br />", 1, 6, "<br />", "</td>", "", ""},      // toStation
      {"", 0, 0, "<td>", depart, "", ""},               // departTime
      {"", 0, 0, depart + "<br />", arrive, "", ""},    // arriveTime
  };
  for (int k = 1; k <= 5; ++k) rules.push_back({"<label>", k, 8, "\">", "</span>", "", ""});  // seat counts
  rules.push_back({"<td>", 4, 4, "html\">", "</a>", "", ""});                                 // route
  rules.push_back({"<td", 4, 3, "<td>", "<br />", "<br />", "</td>"});  // distanceDuration
  rules.push_back({"<td>", 3, 4, "</a><br />", "</td>", "", ""});       // trainType
  return rules;
}

// A result page laid out like the site's: a head, 100 rows of ten cells with
// the markup around them, the pager.
std::string buildPage() {
  const char* stations[][2] = {{"北京", "beijing"}, {"上海", "shanghai"}, {"天津", "tianjin"},
                               {"南京", "nanjing"}, {"济南", "jinan"},    {"徐州", "xuzhou"}};
  const char* types[] = {"空调快速", "空调特快", "动车组", "直达特快"};
  const char* counts[] = {"12", "0", "5", "00", "有", "无", "128", "3"};

  std::string page = utf8ToGbk(
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\n<html><head>"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />"
      "<title>北京到上海火车票余票查询</title><link rel=\"stylesheet\" href=\"/css/style.css\" />"
      "<script type=\"text/javascript\" src=\"/js/jquery.js\"></script></head><body>"
      "<div id=\"header\"><div class=\"logo\"><a href=\"/\">余票查询</a></div>"
      "<div class=\"nav\"><a href=\"/\">首页</a> | <a href=\"/checi/\">车次查询</a> | <a "
      "href=\"/zhan/\">车站查询</a>"
      "</div></div><div id=\"main\"><table class=\"list\" cellspacing=\"0\"><tr class=\"th1\">"
      "<th>发到时间</th><th>发到站</th><th>车次/类型</th><th>运行区间</th><th>里程/历时</th>"
      "<th>硬座</th><th>软座</th><th>硬卧</th><th>软卧</th><th>无座</th></tr>\n");
  for (int i = 0; i < kRows; ++i) {
    const auto& from = stations[i % 6];
    const auto& to = stations[(i % 6 + 1 + (i / 6) % 5) % 6];
    const std::string train = std::string(i % 3 ? "K" : "T") + std::to_string(100 + i * 7);
    char depart[6], arrive[6];
    std::snprintf(depart, sizeof depart, "%02d:%02d", (i * 5) % 24, (i * 13) % 60);
    std::snprintf(arrive, sizeof arrive, "%02d:%02d", (i * 5 + 9) % 24, (i * 17) % 60);
    std::string row = kRowMarker + "\n";
    row += "<td>" + std::string(depart) + "出发<br />" + arrive + "到达</td>";
    row += "<td>" + std::string(from[0]) + "<br />" + to[0] + "</td>";
    row += "<td><a href=\"/checi/" + train + ".html\">" + train + "</a><br />" + types[i % 4] + "</td>";
    row += "<td><a href=\"/line/" + std::string(from[1]) + "-" + to[1] + ".html\">" + from[0] + "-" + to[0] +
           "</a></td>";
    row += "<td>" + std::to_string(300 + i * 11) + "公里<br />" + std::to_string(3 + i % 15) + "小时" +
           std::to_string(i % 60) + "分</td>";
    for (int k = 0; k < 5; ++k)
      row += std::string("<td><label><span class=\"") + (k % 2 ? "n" : "y") + "\">" + counts[(i + k) % 8] +
             "</span></label></td>";
    row +=
        "\n<td class=\"book\"><a class=\"btn\" onclick=\"return checkLogin(this);\" href=\"/order/?checi=" +
        train + "&from=" + from[1] + "&to=" + to[1] + "\" target=\"_blank\">预订</a></td></tr>\n";
    page += utf8ToGbk(row);
  }
  page += utf8ToGbk(
      "</table><div class=\"pager\"><a href=\"?date=2011-01-20&checi=&page=1\">上一页</a> "
      "<a href=\"?date=2011-01-20&checi=&page=1\">1</a> <a href=\"?date=2011-01-20&checi=&page=2\">2</a> "
      "<a href=\"?date=2011-01-20&checi=&page=2\">下一页</a></div></div>"
      "<div id=\"footer\">余票信息仅供参考，以车站售票为准。</div></body></html>\n");
  return page;
}

const std::string& page() {
  static const std::string built = buildPage();
  return built;
}

const std::vector<FieldRule>& rules() {
  static const std::vector<FieldRule> built = fieldRules();
  return built;
}

// One field of one row, with the given skip and between functions; Text is a
// view for the real helpers and a copied string for the literal ones.
template <typename Text, typename Skip, typename Between>
std::string readField(const Text& row, const FieldRule& rule, Skip skip, Between between) {
  const Text text = rule.skipMarker.empty() ? row : skip(row, rule.skipMarker, rule.n, rule.extra);
  std::string value = between(text, rule.start, rule.end);
  if (!rule.start2.empty()) value += " - " + between(text, rule.start2, rule.end2);
  return value;
}

std::vector<std::string> readWithViews(std::string_view pageText) {
  const std::string_view cut = cutToMark(pageText, kRowMarker);
  const int count = countMarks(cut, kRowMarker);
  std::vector<std::string> fields;
  fields.reserve(static_cast<size_t>(count) * rules().size());
  std::string_view row = cut;
  for (int i = 1; i <= count; ++i) {
    row = skipMarks(row, kRowMarker, 1, kRowSkip);
    for (const FieldRule& rule : rules()) fields.push_back(readField(row, rule, skipMarks, getBetween));
  }
  return fields;
}

std::vector<std::string> readLiterally(std::string pageText) {
  const std::string cut = literalCutToMark(pageText, kRowMarker);
  const int count = literalCountMarks(cut, kRowMarker);
  std::vector<std::string> fields;
  for (int i = 1; i <= count; ++i) {
    const std::string row = literalSkipMarks(cut, kRowMarker, i, kRowSkip);
    for (const FieldRule& rule : rules())
      fields.push_back(readField(row, rule, literalSkipMarks, literalGetBetween));
  }
  return fields;
}

// Both ways must read the same bytes, and every field must be found, or the
// timings compare nothing.
void checkOnce() {
  static const bool checked = [] {
    const auto fast = readWithViews(page());
    const auto literal = readLiterally(page());
    bool ok = fast.size() == kRows * rules().size() && fast == literal;
    for (const std::string& field : fast) ok = ok && !field.empty();
    if (!ok) {
      std::fprintf(stderr, "text_cut_bench: the two ways read different fields (%zu vs %zu)\n", fast.size(),
                   literal.size());
      std::abort();
    }
    return true;
  }();
  (void)checked;
}

void BM_FieldsWithViews(benchmark::State& state) {
  checkOnce();
  for (auto _ : state) benchmark::DoNotOptimize(readWithViews(page()));
  state.counters["page_bytes"] = static_cast<double>(page().size());
}
BENCHMARK(BM_FieldsWithViews)->Unit(benchmark::kMicrosecond);

void BM_FieldsLiteral(benchmark::State& state) {
  checkOnce();
  for (auto _ : state) benchmark::DoNotOptimize(readLiterally(page()));
  state.counters["page_bytes"] = static_cast<double>(page().size());
}
BENCHMARK(BM_FieldsLiteral)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvaly
