// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/timetable_site.h"

#include <chrono>
#include <thread>

#include "core/gbk.h"
#include "pages/demo_sites.h"

namespace corvaly::demo {

namespace {

// The pages are written in UTF-8 here and sent as GBK, as the site does.
constexpr const char* kContentType = "text/html; charset=gb2312";

// Covers text and double-quoted attribute values, the places where the pages repeat what the user
// asked for. Single quotes are left alone, so the result does not fit a single-quoted attribute.
// UTF-8 characters pass through whole, as none of their bytes equals one of these four.
std::string escapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A station name as a query value in the site's own links (GBK, encoded).
std::string stationParam(std::string_view station) { return percentEncode(utf8ToGbk(station)); }

// 59 gives 59分, 60 gives 1小时0分 and 135 gives 2小时15分.
std::string duration(int minutes) {
  if (minutes < 60) return std::to_string(minutes) + "分";
  return std::to_string(minutes / 60) + "小时" + std::to_string(minutes % 60) + "分";
}

// Zero or less means there is no price to show, and the cell gets a dash.
std::string priceCell(int tenths) { return tenths > 0 ? demoPrice(tenths) : "-"; }

// The upper berth decides whether there is a price at all. Soft sleepers pass 0 for the middle
// berth, which leaves it out and gives "upper/lower" instead of three prices.
std::string sleeperCell(int upper, int middle, int lower) {
  if (upper <= 0) return "-";
  std::string text = demoPrice(upper);
  if (middle > 0) text += "/" + demoPrice(middle);
  return text + "/" + demoPrice(lower);
}

// The content goes in as HTML, because several callers pass links; plain text from a request has
// to be escaped before it gets here.
std::string cell(const std::string& content) { return "<td align=\"center\">" + content + "</td>\n"; }

// Title, from, to and train are written as they come, the last three into value attributes, so
// callers pass them through escapeHtml first. The form actions are relative and stay in the
// directory of the page shown, /chaxun/ for the registered paths.
std::string pageHead(const std::string& host, const std::string& title, const std::string& from,
                     const std::string& to, const std::string& train) {
  const std::string site = "http://" + host + "/";
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
         "<html>\n<head>\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
         "<title>" +
         title +
         " - 列车时刻表查询</title>\n"
         "<link href=\"" +
         site +
         "css/chaxun.css\" rel=\"stylesheet\" type=\"text/css\">\n"
         "</head>\n<body>\n"
         "<div id=\"header\"><a href=\"" +
         site + "\"><img src=\"" + site +
         "images/logo.gif\" border=\"0\" alt=\"列车时刻表\"></a></div>\n"
         "<div id=\"nav\"><a href=\"" +
         site + "\">首页</a> | <a href=\"" + site + "chaxun/\">时刻查询</a> | <a href=\"" + site +
         "zhan/\">车站大全</a> | <a href=\"" + site +
         "jiudian/\">特价酒店</a></div>\n"
         "<div id=\"search\">\n"
         "<form name=\"zz\" method=\"get\" action=\"result.asp\">出发站：<input name=\"txtChuFa\" "
         "type=\"text\" value=\"" +
         from + "\" size=\"10\"> 到达站：<input name=\"txtDaoDa\" type=\"text\" value=\"" + to +
         "\" size=\"10\"> <input type=\"submit\" value=\"站站查询\"></form>\n"
         "<form name=\"cc\" method=\"get\" action=\"resultc.asp\">车次：<input name=\"txtCheCi\" "
         "type=\"text\" value=\"" +
         train +
         "\" size=\"8\"> <input type=\"submit\" value=\"车次查询\"></form>\n"
         "</div>\n";
}

std::string pageFoot(const std::string& host) {
  const std::string site = "http://" + host + "/";
  return "<div id=\"footer\">本站数据仅供参考，请以车站公告为准。<br>\n<a href=\"" + site +
         "about.html\">关于本站</a> | <a href=\"" + site +
         "contact.html\">联系我们</a><br>Copyright &copy; 2010</div>\n</body>\n</html>\n";
}

// Returns GBK, already converted, so callers hand it on as it is. The message is HTML and may
// carry tags; names inside it must be escaped by the caller.
std::string emptyPage(const std::string& host, const std::string& title, const std::string& from,
                      const std::string& to, const std::string& train, const std::string& message) {
  return utf8ToGbk(pageHead(host, title, from, to, train) + "<div class=\"empty\">" + message + "</div>\n" +
                   pageFoot(host));
}

// The title also picks the icon: the first and last station of a run get "s", a station passed on
// the way gets "g".
std::string stationCell(const std::string& host, const std::string& title, const std::string& station,
                        const std::string& extraLinks) {
  // The link needs the name as GBK bytes in percent form, while the visible text stays UTF-8 until
  // the whole page is converted.
  const std::string param = stationParam(station);
  return "<td align=\"left\"><img src=\"/images/" +
         std::string(title == "始发站" || title == "终点站" ? "s" : "g") +
         ".gif\" width=\"14\" height=\"14\" align=\"absmiddle\" title=\"" + title + "\"><a href=\"http://" +
         host + "/zhan/zhan.asp?txtZhan=" + param + "\" target=\"_blank\">" + station + "</a><br>" +
         extraLinks + "</td>\n";
}

std::string smallLink(const std::string& host, const std::string& path, const std::string& station,
                      const std::string& text) {
  return "<a href=\"http://" + host + "/" + path + "?txtZhan=" + stationParam(station) +
         "\" target=\"_blank\" class=\"s\">" + text + "</a>";
}

std::string stationsRow(const std::string& host, const DemoLeg& leg, int index) {
  const DemoTrain& train = *leg.train;
  const DemoStop& a = leg.fromStop();
  const DemoStop& b = leg.toStop();
  const DemoPrices p = leg.prices();
  const bool starts = leg.from == 0;
  // Written as to + 1 because stops.size() is unsigned and subtracting from it would wrap for an
  // empty list. A leg that ends at the last stop is labelled 终点站, another 过路车.
  const bool ends = leg.to + 1 == train.stops.size();
  return "<tr id=\"tr" + std::to_string(index) +
         "\" bgcolor=\"#FFFFFF\" onMouseOver=\"this.bgColor='#F2F7FC'\" "
         "onMouseOut=\"this.bgColor='#FFFFFF'\">\n" +
         cell("<a href=\"resultc.asp?txtCheCi=" + train.number + "\">" + train.number + "</a>") +
         stationCell(host, starts ? "始发站" : "过路车", a.station,
                     smallLink(host, "ditu/zhan.asp", a.station, "地图") + " " +
                         smallLink(host, "gongjiao/zhan.asp", a.station, "公交")) +
         "<td align=\"center\" height=\"18\">" + demoClock(a.depart) + "</td>\n" +
         stationCell(host, ends ? "终点站" : "过路车", b.station,
                     smallLink(host, "jiudian/city.asp", b.station, "订酒店")) +
         "<td align=\"center\" height=\"18\">" + demoClock(b.arrive) + "</td>\n" +
         cell(duration(leg.minutes())) + cell(std::to_string(leg.km())) + cell(priceCell(p.hardSeat)) +
         cell(priceCell(p.softSeat)) +
         cell(sleeperCell(p.hardSleeperUpper, p.hardSleeperMiddle, p.hardSleeperLower)) +
         cell(sleeperCell(p.softSleeperUpper, 0, p.softSleeperLower)) +
         cell("<a href=\"http://" + host + "/piao/dingpiao.asp?txtCheCi=" + train.number +
              "\" target=\"_blank\">订票</a>") +
         "</tr>\n";
}

// Minutes count from midnight of the day the train leaves its origin: 1439 is still 当日, 1440 is 次日
// and 2880 is 第3日.
std::string dayOf(int minutes) {
  const int day = minutes / 1440 + 1;
  if (day == 1) return "当日";
  if (day == 2) return "次日";
  return "第" + std::to_string(day) + "日";
}

std::string trainRow(const std::string& host, const DemoTrain& train, std::size_t k) {
  const DemoStop& stop = train.stops[k];
  const DemoStop& origin = train.stops.front();
  const bool first = k == 0;
  // The origin's day comes from its departure, since a train does not arrive there.
  const int reached = first ? stop.depart : stop.arrive;
  // A negative time stands for no arrival or no departure. Without this check the -1 or the like
  // would enter the subtraction; such a stop shows a stay of 0 minutes and "----" for the time.
  const int dwell = stop.arrive >= 0 && stop.depart >= 0 ? stop.depart - stop.arrive : 0;
  // Prices are for the journey from the origin to this stop, as km is measured from the origin.
  const DemoPrices p = demoPrices(train.trainClass, stop.km);
  // The origin's price cells are left blank, because there is no journey to price; a dash would
  // read as a class that is not sold.
  const auto price = [first](const std::string& text) { return first ? std::string("&nbsp;") : text; };
  return "<tr bgcolor=\"#ffffff\" onMouseOver=\"this.bgColor='#F2F7FC'\" "
         "onMouseOut=\"this.bgColor='#ffffff'\">\n" +
         cell(train.number) + cell(std::to_string(k + 1)) +
         cell("<a href=\"http://" + host + "/zhan/zhan.asp?txtZhan=" + stationParam(stop.station) +
              "\" target=\"_blank\">" + stop.station + "</a> " +
              smallLink(host, "jiudian/city.asp", stop.station, "预订")) +
         cell(stop.arrive >= 0 ? demoClock(stop.arrive) : "----") +
         cell(stop.depart >= 0 ? demoClock(stop.depart) : "----") + cell(std::to_string(stop.km)) +
         cell(std::to_string(dwell) + "分") + cell(dayOf(reached)) +
         cell(first ? "----" : duration(stop.arrive - origin.depart)) + cell(price(priceCell(p.hardSeat))) +
         cell(price(priceCell(p.softSeat))) +
         cell(price(sleeperCell(p.hardSleeperUpper, p.hardSleeperMiddle, p.hardSleeperLower))) +
         cell(price(sleeperCell(p.softSleeperUpper, 0, p.softSleeperLower))) + "</tr>\n";
}

// Returns -1 for anything that is not a hex digit; callers test for this before they use the
// value.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Only opens the table: each page adds its header row and the closing tag itself.
const char* kTableOpen =
    "<table width=\"960\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\" "
    "bgcolor=\"#B4CDE6\">\n";

}  // namespace

// Looks the trains up by the names as given, before any escaping; the overload below escapes them
// for display only.
std::string timetableStationsPage(const std::string& host, std::string_view from, std::string_view to) {
  return timetableStationsPage(host, from, to, demoTrainsBetween(from, to));
}

std::string timetableStationsPage(const std::string& host, std::string_view from, std::string_view to,
                                  const std::vector<DemoLeg>& legs) {
  // Escaped once here, because both names go into the title, the search form and the messages. The
  // rows do not use them: they show the stations of each leg, which can differ when a city was
  // asked for.
  const std::string a = escapeHtml(from);
  const std::string b = escapeHtml(to);
  const std::string title = a + "到" + b + "列车时刻表";
  if (legs.empty())
    return emptyPage(
        host, title, a, b, "",
        "对不起，没有找到从 <b>" + a + "</b> 到 <b>" + b + "</b> 的直达列车，请检查站名后重新查询。");
  std::string html =
      pageHead(host, title, a, b, "") + "<div class=\"tip\">共找到 <b>" + std::to_string(legs.size()) +
      "</b> 趟从 <b>" + a + "</b> 到 <b>" + b + "</b> 的列车，点击车次查看经停站。</div>\n" + kTableOpen +
      "<tr bgcolor=\"#E4EEF8\" align=\"center\"><td>车次</td><td>出发站</td><td>开车时间</td>"
      "<td>到达站</td><td>到达时间</td><td>运行时间</td><td>里程</td><td>硬座</td><td>软座</td>"
      "<td>硬卧上/中/下</td><td>软卧上/下</td><td>订票</td></tr>\n";
  // The index only makes the row ids distinct, from tr0 upwards.
  for (std::size_t i = 0; i < legs.size(); ++i) html += stationsRow(host, legs[i], static_cast<int>(i));
  html += "</table>\n" + pageFoot(host);
  return utf8ToGbk(html);
}

std::string timetableTrainPage(const std::string& host, std::string_view trainNo) {
  const std::string no = escapeHtml(trainNo);
  // A regular train keeps its number where an extra run's would be the same.
  const DemoTrain* regular = demoTrainByNumber(trainNo);
  // The relief run is held here by value and train may point into it, so it has to live until the
  // page is built. It is looked up only when no regular train has the number.
  const std::optional<DemoTrain> relief = regular ? std::nullopt : demoReliefRun(trainNo);
  const DemoTrain* train = regular ? regular : relief ? &*relief : nullptr;
  if (!train)
    return emptyPage(host, no + "次列车时刻表", "", "", no,
                     "对不起，没有找到车次 <b>" + no + "</b> 的信息，请检查车次后重新查询。");
  // The page needs at least one stop, as front and back of an empty list are undefined.
  const DemoStop& origin = train->stops.front();
  const DemoStop& terminus = train->stops.back();
  // The heading repeats the number as it was asked for, while the rows print the train's own
  // number. The running time is the last arrival minus the first departure, both counted in
  // minutes from the same midnight, so nights on the way need no special case.
  std::string html =
      pageHead(host, no + "次列车时刻表", "", "", no) + "<div class=\"tip\"><b>" + no + "</b>次（" +
      demoClassName(train->trainClass) + "） " + origin.station + " - " + terminus.station + "，全程 " +
      std::to_string(terminus.km) + " 公里，运行 " + duration(terminus.arrive - origin.depart) +
      "。</div>\n" + kTableOpen +
      "<tr bgcolor=\"#E4EEF8\" align=\"center\"><td>车次</td><td>站次</td><td>站名</td>"
      "<td>到达时间</td><td>开车时间</td><td>里程</td><td>停留</td><td>天数</td><td>运行时间</td>"
      "<td>硬座</td><td>软座</td><td>硬卧上/中/下</td><td>软卧上/下</td></tr>\n";
  for (std::size_t k = 0; k < train->stops.size(); ++k) html += trainRow(host, *train, k);
  html += "</table>\n" + pageFoot(host);
  // Conversion comes last, after all the UTF-8 pieces are joined; stationParam has by then turned
  // its names into plain ASCII, which this leaves unchanged.
  return utf8ToGbk(html);
}

// Walks the pairs between "&" signs and returns the first whose key matches. The result is raw
// bytes in whatever encoding the sender used, so callers pass it through gbkToUtf8 themselves.
std::string rawQueryValue(std::string_view target, std::string_view key) {
  const std::size_t q = target.find('?');
  if (q == std::string_view::npos) return {};
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    // The rest moves on before the key is tested, so that continue always makes progress and the
    // loop ends.
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    // Keys are compared as sent, without decoding. For a pair with no "=", eq is npos and the
    // whole pair is the key, with an empty value.
    if (pair.substr(0, eq) != key) continue;
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // A percent sign counts only with two hex digits after it; in "5%" or "%G1" it stays as an
      // ordinary character. The bound lets an escape at the very end through: "%B1" has size 3,
      // and 0 + 2 is still below it.
      if (value[i] == '%' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 &&
          hexDigit(value[i + 2]) >= 0) {
        // For "%B1" this is 11 * 16 + 1 = 177, one byte. A two-byte GBK character arrives as two
        // such escapes and is put together again only by the later conversion.
        out += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
      } else {
        out += value[i] == '+' ? ' ' : value[i];
      }
    }
    return out;
  }
  return {};
}

void registerTimetableSite(httplib::Server& server, const DemoOptions& options) {
  // The helpers hold copies of the options, and the handlers hold copies of the helpers, because
  // requests arrive after this function has returned. The delay comes after the page is built and
  // before it is set as the answer.
  const auto answer = [options](httplib::Response& res, const std::string& page) {
    if (options.latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.latencyMs));
    res.set_content(page, kContentType);
  };
  // Without a configured host (a test server whose port is not known yet)
  // the links name the host the request was sent to.
  const auto hostFor = [options](const httplib::Request& req) {
    // The Host header carries the port when the request used one that is not the default, so the
    // links lead back to the same server.
    return options.host.empty() ? req.get_header_value("Host") : options.host;
  };
  // Serves the station form in pageHead, whose field names are the keys read here.
  server.Get("/chaxun/result.asp", [answer, hostFor](const httplib::Request& req, httplib::Response& res) {
    const std::string from = gbkToUtf8(rawQueryValue(req.target, "txtChuFa"));
    const std::string to = gbkToUtf8(rawQueryValue(req.target, "txtDaoDa"));
    answer(res, timetableStationsPage(hostFor(req), from, to));
  });
  // Reached from the train form and from the train numbers that stationsRow links.
  server.Get("/chaxun/resultc.asp", [answer, hostFor](const httplib::Request& req, httplib::Response& res) {
    answer(res, timetableTrainPage(hostFor(req), gbkToUtf8(rawQueryValue(req.target, "txtCheCi"))));
  });
}

}  // namespace corvaly::demo
