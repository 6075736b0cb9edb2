// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/remaining_site.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "core/gbk.h"
#include "pages/demo_sites.h"
#include "pages/demo_trains.h"
#include "pages/seat_holds.h"
#include "stations/pinyin.h"

namespace corvaly::demo {

namespace {

// An empty count, "0" and "无" all get the grey class "n"; anything else, "有" included, gets "y".
// The text goes in unescaped, as do the other fields of a row.
std::string seatCell(const std::string& count) {
  const bool none = count.empty() || count == "0" || count == "无";
  return std::string("<td><label><span class=\"") + (none ? "n" : "y") + "\">" + count +
         "</span></label></td>";
}

// Writes five fixed cells and then one per entry of r.seats. The order and the total of ten must
// match the header row and the colspan in remainingResultPage.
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
    return "<a class=\"" + std::string(cls) + "\" href=\"" + pageLink + std::to_string(target) + "\">" +
           text + "</a>";
  };
  std::string html = "<div class=\"pager\">";
  // Page 1 has no page before it, so the label becomes a plain span instead of a link.
  html += page > 1 ? link(page - 1, "上一页", "prev") : std::string("<span class=\"prev\">上一页</span>");
  for (int p = 1; p <= pageCount; ++p)
    html += " " + link(p, std::to_string(p), p == page ? "current" : "num");
  // On the last page this remains a link and points at that same page, so a reader following "下一页"
  // has to compare page numbers to know when to stop.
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
      "<title>" +
      title +
      " - 火车票余票查询</title>\n"
      "<style>table.yp{border-collapse:collapse}table.yp td,table.yp th{border:1px solid #9cf;padding:2px "
      "6px}"
      "span.y{color:#080}span.n{color:#999}.pager a{margin:0 3px}</style>\n"
      "</head>\n<body>\n<div id=\"main\">\n<h1>" +
      title +
      "</h1>\n"
      "<p class=\"note\">余票数据仅供参考，以车站售票窗口为准。</p>\n"
      "<table class=\"yp\">\n"
      "<tr "
      "class=\"th1\"><th>发时/到时</th><th>发站/到站</th><th>车次/车型</th><th>始发-终点</th><th>里程/历时</"
      "th>"
      "<th>硬座</th><th>软座</th><th>硬卧</th><th>软卧</th><th>站票</th></tr>\n";
  for (const RemainingRow& row : rows) html += rowHtml(row);
  if (rows.empty()) html += "<tr class=\"none\"><td colspan=\"10\">没有找到符合条件的车次。</td></tr>\n";
  html += "</table>\n";
  if (pageCount > 1) html += pagerHtml(page, pageCount, pageLink);
  html += "</div>\n<div id=\"foot\">演示站点 · 数据为虚构</div>\n</body>\n</html>\n";
  // The page is put together in UTF-8 and converted once, here at the end. The inputs must
  // therefore still be UTF-8, and the result fits the charset named in the head.
  return utf8ToGbk(html);
}

namespace {

// Busy city pairs also list the extra runs (demoReliefRun): one beside every
// regular leg, from the same stations, on the times the timetable gives them.
constexpr size_t kBusyRoute = 40;

std::string lowerPinyin(std::string_view utf8, int flags) {
  std::string pinyin = getPinyin(utf8ToGbk(utf8), flags, 255);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(pinyin.begin(), pinyin.end(), pinyin.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return pinyin;
}

const char* typeName(DemoTrainClass trainClass) {
  switch (trainClass) {
    case DemoTrainClass::G:
      return "高速动车";
    case DemoTrainClass::D:
      return "动车组";
    case DemoTrainClass::C:
      return "城际动车";
    case DemoTrainClass::Z:
      return "直达特快";
    case DemoTrainClass::T:
      return "空调特快";
    case DemoTrainClass::K:
      return "空调快速";
    case DemoTrainClass::L:
      return "临时客车";
    case DemoTrainClass::Plain:
      return "普通快车";
  }
  // Reached only by a value outside the enumerators, since the switch covers each of them.
  return "普通快车";
}

// Folds in one byte at a time by xor and multiply, wrapping at 64 bits. Passing an earlier result
// as h continues that hash over more text.
std::uint64_t hashOf(std::string_view text, std::uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Tickets left for one place on one train and day: mostly numbers, sometimes
// "有", "无" or "0"; empty where the train sells no such place.
std::string ticketsLeft(bool sold, const std::string& trainNo, const std::string& date, int place,
                        int churn) {
  if (!sold) return "";
  // Train, place and churn step form the seed and the date is hashed on top, so equal arguments
  // always give the same count and a reload within one churn step changes nothing.
  const std::uint64_t seed = hashOf(trainNo) + static_cast<std::uint64_t>(place) * 7919u +
                             static_cast<std::uint64_t>(churn) * 104729u;
  // The low bits of a product depend only on the low bits of its factors, so the lowest seven are
  // dropped before h % 10 picks the case.
  const std::uint64_t h = hashOf(date, seed) >> 7;
  switch (h % 10) {
    case 0:
      return "0";
    case 1:
      return "无";
    case 2:
    case 3:
      return "有";
    default:
      // The last digit chose the case, so the number comes from the remaining digits and lies in 1
      // to 480. For h = 12345 the digit is 5, 1234 % 480 is 274, and the cell shows "275".
      return std::to_string(1 + (h / 10) % 480);
  }
}

std::string durationText(int minutes) {
  return std::to_string(minutes / 60) + "小时" + std::to_string(minutes % 60) + "分";
}

// One line of the result before it becomes text. leg points into the vector given to
// listingsBetween, which must outlive the listing and not be resized. For a relief run, trainNo,
// type, sells and depart differ from those of the leg's own train.
struct Listing {
  const DemoLeg* leg;
  std::string trainNo;
  const char* type;
  DemoTrainClass sells;  // sells the places of this class
  int depart;            // minutes
  int minutes;           // on the way
};

RemainingRow rowOf(const Listing& l, const std::string& date, int churn) {
  const DemoTrain& train = *l.leg->train;
  // Priced by the listing's class, not the train's, so a relief run offers the places of its own
  // class.
  const DemoPrices prices = demoPrices(l.sells, l.leg->km());
  RemainingRow row;
  row.departTime = demoClock(l.depart);
  row.arriveTime = demoClock(l.depart + l.minutes);
  row.fromStation = l.leg->fromStop().station;
  row.toStation = l.leg->toStop().station;
  row.trainNo = l.trainNo;
  row.trainType = l.type;
  row.routeFrom = train.stops.front().station;
  row.routeTo = train.stops.back().station;
  row.routeLink = lowerPinyin(row.routeFrom, 0) + "-" + lowerPinyin(row.routeTo, 0);
  row.distance = std::to_string(l.leg->km()) + "公里";
  row.duration = durationText(l.minutes);
  // Same order as RemainingRow::seats. A lower berth with a price stands for the whole sleeper
  // class, and standing places are sold wherever hard seats are.
  const bool sold[5] = {prices.hardSeat > 0, prices.softSeat > 0, prices.hardSleeperLower > 0,
                        prices.softSleeperLower > 0, prices.hardSeat > 0};
  // Relief runs are in no timetable, so only regular trains hold seats back
  // for the longer pairs a traveller can find in it.
  const bool regular = l.trainNo == train.number;
  const std::string runDate = demoRunDate(*l.leg, date);
  for (int i = 0; i < 5; ++i) {
    const std::string dealt = ticketsLeft(sold[i], l.trainNo, date, i, churn);
    row.seats[static_cast<size_t>(i)] = regular ? demoHeldSeats(*l.leg, runDate, i, churn, dealt) : dealt;
  }
  return row;
}

// Regular legs, relief runs on busy pairs, by departure time of day.
std::vector<Listing> listingsBetween(const std::vector<DemoLeg>& legs) {
  std::vector<Listing> out;
  for (const DemoLeg& leg : legs) {
    const DemoTrainClass c = leg.train->trainClass;
    out.push_back({&leg, leg.train->number, typeName(c), c, leg.fromStop().depart, leg.minutes()});
  }
  // The threshold counts legs before any train filter. 39 legs give 39 listings, while 40 give 80.
  if (legs.size() >= kBusyRoute) {
    for (const DemoLeg& leg : legs) {
      const DemoTrainClass relief = demoReliefClass(*leg.train);
      out.push_back({&leg, demoReliefNumber(*leg.train),
                     relief == DemoTrainClass::D ? "临时动车" : typeName(DemoTrainClass::L), relief,
                     leg.fromStop().depart + kDemoReliefDelay, leg.minutes()});
    }
  }
  // Departures can lie past 1440, so only the time of day is compared: a 23:50 train's relief run
  // leaves at 1430 + 23 = 1453 and sorts as 00:13. Being stable, the sort leaves ties in the order
  // of legs, with regular trains before relief runs.
  std::stable_sort(out.begin(), out.end(),
                   [](const Listing& a, const Listing& b) { return a.depart % 1440 < b.depart % 1440; });
  return out;
}

// Prefix match ignoring ASCII case: "g1" finds G1, G10 and G123, and an empty checi matches every
// train. The length check keeps trainNo[i] in range.
bool matchesTrain(const std::string& trainNo, const std::string& checi) {
  if (checi.size() > trainNo.size()) return false;
  for (size_t i = 0; i < checi.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(checi[i])) !=
        std::toupper(static_cast<unsigned char>(trainNo[i])))
      return false;
  return true;
}

}  // namespace

std::string remainingSitePage(const std::string& fromPinyin, const std::string& toPinyin,
                              const std::string& date, const std::string& checi, const std::string& pageText,
                              int churn) {
  const std::string from = demoStationByPinyin(fromPinyin);
  const std::string to = demoStationByPinyin(toPinyin);
  // Bad calendar days such as 2023-02-30 fail here as well as malformed text, and legs then stays
  // empty.
  const bool validDate =
      QDate::fromString(QString::fromLatin1(date.data(), static_cast<qsizetype>(date.size())),
                        QStringLiteral("yyyy-MM-dd"))
          .isValid();
  std::vector<DemoLeg> legs;
  if (!from.empty() && !to.empty() && validDate) legs = demoTrainsBetween(from, to);

  std::vector<RemainingRow> rows;
  // Filtering comes before paging, so the page count covers matching trains only. The listings
  // point into legs, which lives until the function returns.
  for (const Listing& listing : listingsBetween(legs))
    if (matchesTrain(listing.trainNo, checi)) rows.push_back(rowOf(listing, date, churn));

  // Rounds up, with at least one page: 0 rows give 1, 25 give 1 and 26 give 2.
  const int pageCount =
      std::max(1, static_cast<int>((rows.size() + kRemainingRowsPerPage - 1) / kRemainingRowsPerPage));
  // atoi yields 0 for empty or non-numeric text, which then becomes page 1.
  int page = std::atoi(pageText.c_str());
  if (page < 1) page = 1;
  // Both ends are clamped to the row count. With 30 rows, page 2 shows rows 25 to 29, and page 3
  // gets begin = end = 30, an empty page rather than an error.
  const size_t begin = std::min(rows.size(), static_cast<size_t>(page - 1) * kRemainingRowsPerPage);
  const size_t end = std::min(rows.size(), begin + kRemainingRowsPerPage);
  const std::vector<RemainingRow> shown(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                                        rows.begin() + static_cast<std::ptrdiff_t>(end));

  const std::string title = from.empty() || to.empty() || !validDate
                                ? std::string("余票查询")
                                : from + " - " + to + " " + date + " 余票";
  // The values are percent-encoded so that an "&" or a quote in them can't end the parameter or
  // the href. The page number is appended later by the pager.
  const std::string pageLink = "/" + fromPinyin + "-" + toPinyin + ".html?date=" + percentEncode(date) +
                               "&checi=" + percentEncode(checi) + "&page=";
  return remainingResultPage(title, shown, page, pageCount, pageLink);
}

// The handler outlives this call, so it captures copies of the two settings and the start time,
// not the options reference.
void registerRemainingSite(httplib::Server& server, const DemoOptions& options) {
  const int latencyMs = options.latencyMs;
  const int churnSeconds = options.seatChurnSeconds;
  const auto started = std::chrono::steady_clock::now();
  server.Get(R"(/([a-z0-9]*)-([a-z0-9]*)\.html)", [=](const httplib::Request& req, httplib::Response& res) {
    if (latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    // Whole churn periods since registration: with 60 seconds, 150 seconds elapsed give step 2. A
    // setting of 0 or less keeps the counts fixed and avoids dividing by zero.
    const int churn = churnSeconds > 0 ? static_cast<int>(elapsed.count() / churnSeconds) : 0;
    // A parameter missing from the request arrives as an empty string: no date gives no rows, no
    // checi lists every train, and no page means the first.
    res.set_content(remainingSitePage(req.matches[1], req.matches[2], req.get_param_value("date"),
                                      req.get_param_value("checi"), req.get_param_value("page"), churn),
                    "text/html; charset=gb2312");
  });
}

}  // namespace corvaly::demo
