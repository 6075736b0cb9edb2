#include "pages/remaining_site.h"

#include "fetch/gbk.h"
#include "pages/demo_sites.h"

namespace corvaly::demo {

namespace {

std::string seatCell(const std::string& count) {
  const bool none = count.empty() || count == "0" || count == "无";
  return std::string("<td><label><span class=\"") + (none ? "n" : "y") + "\">" + count + "</span></label></td>";
}

std::string rowHtml(const RemainingRow& r) {
  std::string html = "<tr class=\"th2\">\n";
  html += "<td>" + r.departTime + "出发<br />" + r.arriveTime + "到达</td>";
  html += "<td>" + r.fromStation + "<br />" + r.toStation + "</td>";
  html += "<td><a href=\"/checi/" + r.trainNo + ".html\">" + r.trainNo + "</a><br />" + r.trainType + "</td>";
  html += "<td><a href=\"/line/" + r.routeLink + ".html\">" + r.routeFrom + "-" + r.routeTo + "</a></td>";
  html += "<td>" + r.distance + "<br />" + r.duration + "</td>";
  for (const std::string& count : r.seats) html += seatCell(count);
  html += "\n</tr>\n";
  return html;
}

// Page links carry "&page=" raw, as the site has always written them.
std::string pagerHtml(int page, int pageCount, const std::string& pageLink) {
  auto link = [&](int target, const std::string& text, const char* cls) {
    return "<a class=\"" + std::string(cls) + "\" href=\"" + pageLink + std::to_string(target) + "\">" + text + "</a>";
  };
  std::string html = "<div class=\"pager\">";
  html += page > 1 ? link(page - 1, "上一页", "prev") : std::string("<span class=\"prev\">上一页</span>");
  for (int p = 1; p <= pageCount; ++p) html += " " + link(p, std::to_string(p), p == page ? "current" : "num");
  html += " " + link(page < pageCount ? page + 1 : pageCount, "下一页", "next");
  html += "</div>\n";
  return html;
}

}  // namespace

std::string remainingResultPage(const std::string& title, const std::vector<RemainingRow>& rows, int page,
                                int pageCount, const std::string& pageLink) {
  std::string html =
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\n"
      "<title>" + title + " - 火车票余票查询</title>\n"
      "<style>table.yp{border-collapse:collapse}table.yp td,table.yp th{border:1px solid #9cf;padding:2px 6px}"
      "span.y{color:#080}span.n{color:#999}.pager a{margin:0 3px}</style>\n"
      "</head>\n<body>\n<div id=\"main\">\n<h1>" + title + "</h1>\n"
      "<p class=\"note\">余票数据仅供参考，以车站售票窗口为准。</p>\n"
      "<table class=\"yp\">\n"
      "<tr class=\"th1\"><th>发时/到时</th><th>发站/到站</th><th>车次/车型</th><th>始发-终点</th><th>里程/历时</th>"
      "<th>硬座</th><th>软座</th><th>硬卧</th><th>软卧</th><th>站票</th></tr>\n";
  for (const RemainingRow& row : rows) html += rowHtml(row);
  if (rows.empty()) html += "<tr class=\"none\"><td colspan=\"10\">没有找到符合条件的车次。</td></tr>\n";
  html += "</table>\n";
  if (pageCount > 1) html += pagerHtml(page, pageCount, pageLink);
  html += "</div>\n<div id=\"foot\">演示站点 · 数据为虚构</div>\n</body>\n</html>\n";
  return utf8ToGbk(html);
}

void registerRemainingSite(httplib::Server&, const DemoOptions&) {}

}  // namespace corvaly::demo
