// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/resale_sites.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "core/clock.h"
#include "core/gbk.h"
#include "pages/demo_sites.h"
#include "pages/demo_trains.h"
#include "pages/timetable_site.h"

namespace corvaly::demo {

namespace {

// Makes up ticket transfer posts and serves them as three boards, each with its own HTML layout. A
// request handler turns the address or query into stations or a train number, demoResalePosts
// derives the posts from hashes, and a page builder writes them out. No post is stored: post k of
// a board and route comes out the same on each request, and the time since the site was registered
// decides how many are listed.
constexpr int kPostsAtStart = 8;
constexpr int kSecondsPerPost = 4;
// With eight posts at start and one more every four seconds, the page is full after 88 seconds; at
// 92 seconds the oldest post is the first to drop off.
constexpr int kPostsPerPage = 30;

std::string dateText(const QDate& d, const char* format) {
  return d.toString(QString::fromUtf8(format)).toStdString();
}
std::string timeText(const QDateTime& t, const char* format) {
  return t.toString(QString::fromLatin1(format)).toStdString();
}

std::string pageHead(const char* charset, const std::string& title) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
         std::string(charset) + "\" />\n<title>" + title + "</title>\n</head>\n<body>\n";
}

const char* kFoot = "<div id=\"foot\">演示站点 · 数据为虚构</div>\n</body>\n</html>\n";

// Calls can be chained, the result of one being the start of the next, as makePost does with
// board, route and post number. The bytes are read as unsigned so that UTF-8 text is not
// sign-extended before the xor.
std::uint64_t mix(std::uint64_t h, std::string_view text) {
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Writes h in base 26, lowest digit first and padded with 'a': h = 28 and n = 3 give "cba". The
// result holds lower-case letters only, which the post page patterns accept and which upper can
// turn into a different spelling.
std::string lettersOf(std::uint64_t h, int n) {
  std::string out;
  for (int i = 0; i < n; ++i, h /= 26) out += static_cast<char>('a' + h % 26);
  return out;
}

// Changes ASCII letters only; digits and the bytes of UTF-8 characters stay as they are.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool isMotorTrain(DemoTrainClass c) {
  return c == DemoTrainClass::G || c == DemoTrainClass::D || c == DemoTrainClass::C;
}

// A seat listed twice is twice as likely: 二等座 comes up for two of four remainders, 硬卧 for two of
// five.
const char* seatOf(DemoTrainClass c, std::uint64_t h) {
  static const char* motor[] = {"二等座", "二等座", "一等座", "无座"};
  static const char* other[] = {"硬座", "硬卧", "硬卧", "软卧", "无座"};
  return isMotorTrain(c) ? motor[h % 4] : other[h % 5];
}

// Post k of a board and route: its time, and for every fifth post after the
// first a copy of the one before it under the same address in capitals.
ResalePost makePost(ResaleBoard board, const std::vector<DemoLeg>& legs, const std::string& route, int k,
                    const QDateTime& start) {
  // Posts 4, 9, 14 and so on take the number before them. The hash uses this number, so train,
  // seat, count and departure day match the copied post; the post time below still uses k.
  const int original = (k % 5 == 4) ? k - 1 : k;
  const std::uint64_t h =
      mix(mix(1469598103934665603ull + static_cast<std::uint64_t>(board), route), std::to_string(original));
  // legs must not be empty, since the remainder by zero is undefined; demoResalePosts returns
  // before it gets here with none. Each field below takes its own shift of h, so that they do not
  // all change in step.
  const DemoLeg& leg = legs[h % legs.size()];
  ResalePost post;
  post.id = lettersOf(h >> 3, 8);
  if (k != original) post.id = upper(post.id);
  post.trainNo = leg.train->number;
  post.from = leg.fromStop().station;
  post.to = leg.toStop().station;
  post.seat = seatOf(leg.train->trainClass, h >> 11);
  post.count = 1 + static_cast<int>((h >> 17) % 3);
  const QDate today = start.date();
  // Posts 2, 8, 14 and so on left one to three days before the start day, the others leave 0 to 19
  // days after it. The days count from the server's start, not from now, so a post keeps its date
  // when midnight passes.
  post.departDate = (original % 6 == 2) ? today.addDays(-1 - static_cast<int>((h >> 23) % 3))
                                        : today.addDays(static_cast<int>((h >> 23) % 20));
  // The first eight posts lie seven minutes apart before the start: post 0 is 56 minutes old, post
  // 7 seven minutes. Post 8 is stamped with the start itself and post 9 four seconds later.
  post.postTime = k < kPostsAtStart ? start.addSecs(-60LL * 7 * (kPostsAtStart - k))
                                    : start.addSecs(static_cast<qint64>(k - kPostsAtStart) * kSecondsPerPost);
  return post;
}

// Gives the train's whole run as a single leg, or nothing for an unknown number or a train with
// fewer than two stops. The number is tried as written first and then in capitals, so "g1" finds
// G1 too.
std::vector<DemoLeg> legsOfTrain(const std::string& trainNo) {
  std::vector<DemoLeg> legs;
  const DemoTrain* train = demoTrainByNumber(trainNo);
  if (!train) train = demoTrainByNumber(upper(trainNo));
  if (train && train->stops.size() > 1) legs.push_back(DemoLeg{train, 0, train->stops.size() - 1});
  return legs;
}

}  // namespace

std::vector<ResalePost> demoResalePosts(ResaleBoard board, const std::string& from, const std::string& to,
                                        const std::string& trainNo, const QDateTime& start,
                                        const QDateTime& now) {
  const std::vector<DemoLeg> legs = trainNo.empty() ? demoTrainsBetween(from, to) : legsOfTrain(trainNo);
  std::vector<ResalePost> posts;
  if (legs.empty()) return posts;
  // This text seeds the hashes, so each route has its own posts. A train number goes in as it was
  // typed: "g1" and "G1" find the same train but list different posts.
  const std::string route = trainNo.empty() ? from + "-" + to : trainNo;
  // After 21 seconds this is 8 + 21 / 4 = 13 posts. The maximum with zero keeps the eight starting
  // posts if the clock reads earlier than the start.
  const int visible =
      kPostsAtStart + static_cast<int>(std::max<qint64>(0, start.secsTo(now)) / kSecondsPerPost);
  // Post numbers grow with time, so counting down lists the newest first and the page limit cuts
  // off the oldest.
  for (int k = visible - 1; k >= 0 && static_cast<int>(posts.size()) < kPostsPerPage; --k)
    posts.push_back(makePost(board, legs, route, k, start));
  return posts;
}

// Each link has the form /huochepiao/<id>.shtml, which registerResale58Site answers. The post time
// is cut to month and day, so posts of one day can only be told apart in time by their order.
std::string resale58Page(const std::string& linkHost, const std::vector<ResalePost>& posts) {
  std::string html = pageHead("utf-8", "火车票转让") + "<table class=\"tbimg\">\r\n";
  for (const ResalePost& p : posts) {
    const std::string departs = dateText(p.departDate, "M月d日");
    html += "<tr>\r\n<td class=\"t\"><span class=\"c_g\">[转让]</span> <a href=\"http://" + linkHost +
            "/huochepiao/" + p.id + ".shtml\">\r\n " + p.from + "站-" + p.to + "站\r\n  " + p.trainNo +
            "\r\n  " + p.seat + "\r\n  " + std::to_string(p.count) + "张 发车日期:" + departs +
            "</a>)</td>\r\n" + "<td class=\"seat\">" + p.seat + "</td>\r\n<td class=\"center\">" +
            dateText(p.postTime.date(), "M-d") + "</td>\r\n</tr>\r\n";
  }
  // This board says so when nothing matches; the other two return a page with an empty list.
  if (posts.empty()) html += "<tr><td>没有找到相关信息</td></tr>\r\n";
  return html + "</table>\r\n" + kFoot;
}

std::string resaleHuochePage(const std::string& host, const std::vector<ResalePost>& posts) {
  std::string html = pageHead("utf-8", "火车票转让 - 火车网") + "<div class=\"cspiaoren\">\n";
  for (const ResalePost& p : posts) {
    html += "<ul>\n<li class=\"cspiaorenli1\"><a href=\"http://" + host + "/piao/sell/" + p.id +
            ".html\" target=\"_blank\"><font color=\"#f00\">[转让]</font>" +
            dateText(p.departDate, "yyyy-MM-dd") + "从" + p.from + "到" + p.to + "火车票 " + p.trainNo +
            "次火车票" + std::to_string(p.count) + "张</a> <a href=\"http://" + host + "/checi/" + p.trainNo +
            ".html\" target=\"_blank\">" + p.trainNo + "</a></li>\n<li class=\"cspiaorenli3\">" + p.seat +
            "</li>\n<li class=\"cspiaorenli4\">" + timeText(p.postTime, "yyyy-MM-dd HH:mm:ss") +
            "</li>\n</ul>\n";
  }
  return html + "</div>\n" + kFoot;
}

// The links are relative: from /search.asp, "zr/<id>.html" leads to /zr/<id>.html, the path
// registerHuochepiaoSite serves.
std::string resaleHuochepiaoPage(const std::vector<ResalePost>& posts) {
  std::string html = pageHead("gb2312", "火车票转让信息") + "<div class=\"list\">\n";
  for (const ResalePost& p : posts) {
    html += "<ul>\n<li class=\"c1\"><a href=\"zr/" + p.id + ".html\" target=\"_blank\">[转让]" + p.trainNo +
            "&nbsp;" + p.from + "-" + p.to + "&nbsp;" + p.seat + "&nbsp;数量" + std::to_string(p.count) +
            "&nbsp;发车日期:" + dateText(p.departDate, "yyyy-M-d") + "</a></li>\n<li class=\"c4\">" +
            timeText(p.postTime, "yyyy-M-d H:mm:ss") + "</li>\n</ul>\n";
  }
  // The whole page is converted once, at the end, so everything joined above has to be UTF-8. The
  // result must go out under a GB content type.
  return utf8ToGbk(html + "</div>\n" + kFoot);
}

namespace {

// The boards write their times on the railway's clock, as the real ones do,
// whatever the machine's zone.
QDateTime boardNow() { return QDateTime::currentDateTimeUtc().toTimeZone(railwayZone()); }

// Holds the moment of its construction. Handlers share one through a pointer and only read it,
// which lets the list grow between requests.
struct BoardClock {
  QDateTime start = boardNow();
};

// Blocks the thread that handles the request; zero or a negative latency does not wait.
void wait(int latencyMs) {
  if (latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
}

// Answers for whatever id the address carries, without checking that a board lists it. The route
// patterns capture letters only, so the id goes into the HTML as it stands.
std::string postPage(const std::string& id) {
  return pageHead("utf-8", "转让帖 " + id) + "<p>转让帖 " + id + "：演示数据，并非真实的车票。</p>\n" + kFoot;
}

// The pattern needs the id as its first capture group.
void registerPostPage(httplib::Server& server, const char* pattern) {
  server.Get(pattern, [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(postPage(req.matches[1]), "text/html; charset=utf-8");
  });
}

}  // namespace

void registerResale58Site(httplib::Server& server, const DemoOptions& options) {
  auto clock = std::make_shared<BoardClock>();
  registerPostPage(server, R"(/huochepiao/([A-Za-z]+)\.shtml)");
  // /huochepiao/<pinyin>-<pinyin>/ or /huochepiao/<train>/, with ?StartTime=yyyymmdd00 for one day.
  server.Get(R"(/huochepiao/([A-Za-z0-9]+)(?:-([a-z0-9]+))?/?)",
             [clock, options](const httplib::Request& req, httplib::Response& res) {
               wait(options.latencyMs);
               // The second group is missing for /huochepiao/G1/, which makes the first a train
               // number; /huochepiao/beijing-shanghai/ fills both and asks for a route.
               const bool byTrain = req.matches[2].length() == 0;
               const std::string from = byTrain ? std::string() : demoStationByPinyin(req.matches[1].str());
               const std::string to = byTrain ? std::string() : demoStationByPinyin(req.matches[2].str());
               std::vector<ResalePost> posts =
                   demoResalePosts(ResaleBoard::S58, from, to, byTrain ? req.matches[1].str() : std::string(),
                                   clock->start, boardNow());
               const std::string startTime = req.get_param_value("StartTime");
               // Only a value of ten characters filters: 2011020100 is read as 20110201 and its
               // last two digits are ignored. Ten characters that form no date give an invalid
               // day, which equals no post's date, so the page comes out empty.
               if (startTime.size() == 10) {
                 const QDate day = QDate::fromString(QString::fromLatin1(startTime.substr(0, 8)), "yyyyMMdd");
                 // The filter runs on the page of at most thirty posts already cut, so older posts
                 // do not move up to replace those removed.
                 std::erase_if(posts, [&](const ResalePost& p) { return p.departDate != day; });
               }
               res.set_content(resale58Page(options.host, posts), "text/html; charset=utf-8");
             });
}

namespace {

// A board searched by station names in its query (GBK, percent-encoded).
template <typename Page>
void registerStationSearch(httplib::Server& server, const DemoOptions& options, const char* path,
                           ResaleBoard board, const char* fromKey, const char* toKey, const char* contentType,
                           Page page) {
  // Each registered board has its own start time. The handler copies the key, path and content
  // type pointers rather than their text, so callers must pass strings that outlive the server,
  // such as literals.
  auto clock = std::make_shared<BoardClock>();
  server.Get(path, [=](const httplib::Request& req, httplib::Response& res) {
    wait(options.latencyMs);
    // The value is taken from the raw target because its decoded bytes are GBK; they become UTF-8
    // here, before the station lookup and the hashing.
    const std::string from = gbkToUtf8(rawQueryValue(req.target, fromKey));
    const std::string to = gbkToUtf8(rawQueryValue(req.target, toKey));
    res.set_content(page(demoResalePosts(board, from, to, {}, clock->start, boardNow())),
                    contentType);
  });
}

}  // namespace

void registerHuocheSite(httplib::Server& server, const DemoOptions& options) {
  registerPostPage(server, R"(/piao/sell/([A-Za-z]+)\.html)");
  // The page function keeps its own copy of the host, since it runs long after options may be
  // gone.
  registerStationSearch(server, options, "/piao/ticketsearch.php", ResaleBoard::Huoche, "f", "t",
                        "text/html; charset=utf-8",
                        [host = options.host](const auto& posts) { return resaleHuochePage(host, posts); });
  // The demo's stand-in for the search engine a board falls back to.
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(pageHead("utf-8", "搜索") + "<form action=\"/s\"><input name=\"wd\" /></form>\n" + kFoot,
                    "text/html; charset=utf-8");
  });
}

void registerHuochepiaoSite(httplib::Server& server, const DemoOptions& options) {
  registerPostPage(server, R"(/zr/([A-Za-z]+)\.html)");
  // The content type has to agree with resaleHuochepiaoPage, which returns GBK bytes.
  registerStationSearch(server, options, "/search.asp", ResaleBoard::Huochepiao, "chufa", "daoda",
                        "text/html; charset=gb2312",
                        [](const auto& posts) { return resaleHuochepiaoPage(posts); });
}

}  // namespace corvaly::demo
