// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_sources.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include "core/gbk.h"
#include "pages/resale_sites.h"
#include "resale/resale_dates.h"

namespace corvaly {
namespace {

// Builds the pages of the three boards in memory from demo posts, runs them through
// decodeResalePage and readResalePage into a ResaleCollection, and checks the listed records, the
// tally and the search addresses. The read helpers below tie these steps together and copy the
// results out, so that a test can look at them after the collection is gone. A test that needs a
// second pass over a page keeps its own collection, since the addresses seen so far live there.
// The clock stands still at 10:05 on 6 January 2011, so expected ages and past days do not depend
// on when the tests run.
const Clock kClock(railwayTime(QDate(2011, 1, 6), QTime(10, 5)));

// Board 1 has one host for searching and another for the links of its posts, and the two names
// differ so that a mix-up shows in the expected addresses. Board 2 carries a port, which must
// survive in both its search and its post addresses. The fallback is what the address builders
// return when the query is not enough for a search.
Settings hosts() {
  Settings s;
  s.resaleHost58 = "s58.test";
  s.resaleLinkHost58 = "link58.test";
  s.resaleHostHuoche = "huoche.test:81";
  s.resaleHostHuochepiao = "hcp.test";
  s.fallbackAddress = "http://search.test/";
  return s;
}

// The default posting time, 09:10, lies 55 minutes before kClock, which is where the expected
// "55分钟" comes from. The stations and the ticket count are the same for all posts made here, so
// tests tell rows apart by id and train.
demo::ResalePost post(const char* id, const char* train, const char* seat, QDate departs,
                      QDateTime posted = QDateTime(QDate(2011, 1, 6), QTime(9, 10))) {
  return demo::ResalePost{id, train, "北京南", "上海虹桥", seat, 2, departs, posted};
}

// The page of a source built from posts, as fetched (before decoding).
std::string pageOf(ResaleBoard source, const std::vector<demo::ResalePost>& posts) {
  // Huochepiao leaves the switch to reach the return below it, so the function has a return on all
  // paths.
  switch (source) {
    case ResaleBoard::S58:
      return demo::resale58Page("link58.test", posts);
    case ResaleBoard::Huoche:
      return demo::resaleHuochePage("huoche.test:81", posts);
    case ResaleBoard::Huochepiao:
      break;
  }
  return demo::resaleHuochepiaoPage(posts);
}

// The records are the whole collection after the page was read, while admitted and dropped count
// this page alone. After a second pass over the same page the records are still there and admitted
// is 0.
struct PageResult {
  std::vector<ResalePost> records;
  int admitted = 0;
  int dropped = 0;
  bool stoppedByDate = false;
};

// Runs one page through decoding and reading, then gathers what the collection holds. The
// collection belongs to the caller, so calling this twice with the same one tests what a later
// pass does.
PageResult read(ResaleCollection& collection, ResaleBoard source, const std::string& fetched,
                const Clock& clock = kClock) {
  const ResaleSource& s = resaleSource(source);
  const Settings settings = hosts();
  PageResult result;
  ResalePageTally tally;
  try {
    // The tally is filled by reference rather than returned, so the rows counted before a date
    // error are still known after the exception.
    readResalePage(collection, s, decodeResalePage(s, fetched), ResaleFieldContext{clock, settings}, tally);
  } catch (const ResaleDateError&) {
    // An unreadable date is an outcome the tests ask about, so it becomes a flag. Another kind of
    // exception is not caught here and fails the test.
    result.stoppedByDate = true;
  }
  result.admitted = tally.admitted;
  result.dropped = tally.dropped;
  // The list is walked with its lock held, and the entries are copied because the other overload
  // destroys its collection on return.
  QMutexLocker lock(&collection.listLock());
  for (const ResaleListEntry& e : collection.posts()) result.records.push_back(e.info);
  return result;
}

// Starts from an empty collection, so no address known from another page can turn a post away as a
// duplicate.
PageResult read(ResaleBoard source, const std::string& fetched) {
  ResaleCollection collection(std::make_shared<QMutex>());
  return read(collection, source, fetched);
}

// A train number or both stations make a search; with neither, the fallback address comes back.
// The date is optional.
TEST(ResaleSourceAddresses, Source1ByRouteOrTrain) {
  const Settings s = hosts();
  const std::string bj = utf8ToGbk("北京"), sh = utf8ToGbk("上海");
  // The date loses its dashes and gains two zeros: "2011-01-20" becomes 2011012000. Without a date
  // the whole query part is left out, together with the slash before it.
  EXPECT_EQ(searchAddress58(bj, sh, "", "2011-01-20", s),
            "http://s58.test/huochepiao/beijing-shanghai/?StartTime=2011012000");
  EXPECT_EQ(searchAddress58(bj, sh, "", "", s), "http://s58.test/huochepiao/beijing-shanghai");
  EXPECT_EQ(searchAddress58(bj, sh, "T109", "", s), "http://s58.test/huochepiao/T109");  // the train wins
  // The slashes and the question mark of a typed train number are escaped, so the text stays one
  // path segment and cannot start a query of its own.
  EXPECT_EQ(searchAddress58("", "", "K1/../x?a", "2011-01-20", s),
            "http://s58.test/huochepiao/K1%2F..%2Fx%3Fa/?StartTime=2011012000");
  EXPECT_EQ(searchAddress58(bj, "", "", "2011-01-20", s), "http://search.test/");
  EXPECT_EQ(searchAddress58("", "", "", "", s), "http://search.test/");
}

// Both boards need both stations. The date given to board 2 does not appear in its address, so it
// does not narrow the search there.
TEST(ResaleSourceAddresses, Sources2And3ByStationsOnly) {
  const Settings s = hosts();
  const std::string bj = utf8ToGbk("北京"), sh = utf8ToGbk("上海");
  // The station names are percent-encoded byte by byte as GBK, two bytes to a character: 北京 gives
  // B1 B1 BE A9.
  EXPECT_EQ(searchAddressHuoche(bj, sh, "2011-01-20", s),
            "http://huoche.test:81/piao/ticketsearch.php?r=sell&f=%B1%B1%BE%A9&t=%C9%CF%BA%A3");
  EXPECT_EQ(searchAddressHuochepiao(bj, sh, "", s),
            "http://hcp.test/search.asp?chufa=%B1%B1%BE%A9&daoda=%C9%CF%BA%A3");
  // An ampersand or equals sign inside a station name is escaped, otherwise "a&daoda=b" would add
  // a second daoda parameter.
  EXPECT_EQ(searchAddressHuochepiao("a&daoda=b", "c", "", s),
            "http://hcp.test/search.asp?chufa=a%26daoda%3Db&daoda=c");
  for (auto* build : {searchAddressHuoche, searchAddressHuochepiao}) {
    EXPECT_EQ(build(bj, "", "", s), "http://search.test/");
    EXPECT_EQ(build("", "", "", s), "http://search.test/");  // a train alone does not search here
  }
}

// The same two posts go through all three page formats and must come out with the same fields;
// what differs by board is the address, the label and the precision of the posting time.
TEST(ResaleSourcePages, EveryFieldOfEachBoard) {
  const std::vector<demo::ResalePost> posts = {post("abc", "G101", "二等座", QDate(2011, 1, 20)),
                                               post("def", "K47", "无座", QDate(2011, 2, 3))};
  const struct {
    ResaleBoard source;
    const char* label;
    const char* url0;
    const char* url1;
    const char* postTime;
    // One hour later it is 11:05. A post of 09:10 is then 115 minutes old and shows the difference
    // of the hour numbers, 11 - 9 = 2. Board 1's midnight goes from 10 to 11 hours.
    const char* ageAnHourLater;
  } boards[] = {
      // Board 1 writes the post's day only, which reads as midnight.
      {ResaleBoard::S58, "58同城", "http://link58.test/huochepiao/abc.shtml",
       "http://link58.test/huochepiao/def.shtml", "10小时", "11小时"},
      {ResaleBoard::Huoche, "火车网", "http://huoche.test:81/piao/sell/abc.html",
       "http://huoche.test:81/piao/sell/def.html", "55分钟", "2小时"},
      {ResaleBoard::Huochepiao, "火车票网", "http://hcp.test/zr/abc.html", "http://hcp.test/zr/def.html",
       "55分钟", "2小时"},
  };
  for (const auto& b : boards) {
    SCOPED_TRACE(b.label);
    const PageResult result = read(b.source, pageOf(b.source, posts));
    ASSERT_EQ(result.records.size(), 2u);
    EXPECT_FALSE(result.stoppedByDate);
    const ResalePost& r = result.records[0];
    EXPECT_EQ(r.serialNo, "0");
    EXPECT_EQ(result.records[1].serialNo, "1");
    EXPECT_EQ(r.trainNo, "G101");
    EXPECT_EQ(gbkToUtf8(r.startStation), "北京南");
    EXPECT_EQ(gbkToUtf8(r.endStation), "上海虹桥");
    EXPECT_EQ(gbkToUtf8(r.seatType), "二等座");
    EXPECT_EQ(gbkToUtf8(result.records[1].seatType), "无座");
    EXPECT_EQ(r.ticketCount, "2");
    EXPECT_EQ(r.departDate, "2011-01-20");
    EXPECT_EQ(result.records[1].departDate, "2011-02-03");
    EXPECT_EQ(gbkToUtf8(r.postTime), b.postTime);
    // The text stored on reading and the age worked out again from postedAt must agree at the
    // moment of reading; the next check moves the clock and leaves the record alone.
    EXPECT_EQ(gbkToUtf8(postAge(r.postedAt, kClock)), b.postTime);
    EXPECT_EQ(gbkToUtf8(postAge(r.postedAt, Clock(kClock.now().addSecs(3600)))), b.ageAnHourLater);
    EXPECT_EQ(r.extraInfo, "--");
    // Board 3: each row's own link, the last row's included.
    EXPECT_EQ(r.postURL, b.url0);
    EXPECT_EQ(result.records[1].postURL, b.url1);
    EXPECT_EQ(gbkToUtf8(r.sourceName), b.label);
    EXPECT_EQ(gbkToUtf8(r.newMark), "新");
    EXPECT_EQ(r.shown, 0);
  }
}

// Posts as real boards link them: on another city's subdomain of the board,
// or with a seat text that runs on into the page. The post is listed with
// what can be read; only a link off the board's domain drops it.
TEST(ResaleSourcePages, PostVariationsShowWhatCanBeRead) {
  std::vector<demo::ResalePost> longSeat = {post("abc", "G101", "二等座", QDate(2011, 1, 20))};
  // Seventy characters are more than the reader takes for a seat. The post stays listed with an
  // empty seat, and the tally counts one emptied field.
  longSeat[0].seat = std::string(70, 'x');
  const struct {
    const char* what;
    ResaleBoard source;
    std::string page;
    const char* url;  // of the post listed; empty when it is dropped
    const char* seat;
    int emptied;
  } variations[] = {
      {"a post on another city's subdomain", ResaleBoard::S58,
       demo::resale58Page("bj.link58.test", {post("abc", "G101", "二等座", QDate(2011, 1, 20))}),
       "http://bj.link58.test/huochepiao/abc.shtml", "二等座", 0},
      {"a post on another city's subdomain, with the port", ResaleBoard::Huoche,
       demo::resaleHuochePage("sh.huoche.test:81", {post("abc", "G101", "二等座", QDate(2011, 1, 20))}),
       "http://sh.huoche.test:81/piao/sell/abc.html", "二等座", 0},
      {"a post on another site", ResaleBoard::S58,
       demo::resale58Page("link58.evil.test", {post("abc", "G101", "二等座", QDate(2011, 1, 20))}), "", "", 0},
      {"a seat text run on into the page", ResaleBoard::Huochepiao, demo::resaleHuochepiaoPage(longSeat),
       "http://hcp.test/zr/abc.html", "", 1},
  };
  for (const auto& v : variations) {
    SCOPED_TRACE(v.what);
    const ResaleSource& s = resaleSource(v.source);
    ResaleCollection collection(std::make_shared<QMutex>());
    ResalePageTally tally;
    readResalePage(collection, s, decodeResalePage(s, v.page), ResaleFieldContext{kClock, hosts()}, tally);
    QMutexLocker lock(&collection.listLock());
    // An empty address marks the case where the post is dropped. Its host, link58.evil.test,
    // begins like the board's link host but does not end in link58.test, so it is no subdomain of
    // it.
    if (*v.url == 0) {
      EXPECT_TRUE(collection.posts().empty());
      EXPECT_EQ(tally.dropped, 1);
      continue;
    }
    ASSERT_EQ(collection.posts().size(), 1u);
    const ResalePost& r = collection.posts().front().info;
    EXPECT_EQ(r.postURL, v.url);
    EXPECT_EQ(r.trainNo, "G101");
    EXPECT_EQ(gbkToUtf8(r.seatType), v.seat);
    EXPECT_EQ(tally.emptied, v.emptied);
  }
}

// Of five rows two remain, G1 and G7. Today's departure still counts, and the address in capitals
// is folded before it is compared, so "ONE" is a duplicate of "one" despite its different train
// and day.
TEST(ResaleSourcePages, AdmissionOnceForPastDaysDuplicatesAndMissingTrains) {
  const std::vector<demo::ResalePost> posts = {
      post("one", "G1", "硬卧", QDate(2011, 1, 6)),  // today: admitted
      post("old", "G3", "硬卧", QDate(2011, 1, 5)),  // yesterday: never
      post("ONE", "G5", "硬卧", QDate(2011, 1, 9)),  // the first one's address in capitals
      post("two", "", "硬卧", QDate(2011, 1, 9)),    // no train number
      post("three", "G7", "硬卧", QDate(2011, 1, 9)),
  };
  for (ResaleBoard source : kResaleBoards) {
    SCOPED_TRACE(static_cast<int>(source));
    ResaleCollection collection(std::make_shared<QMutex>());
    const std::string page = pageOf(source, posts);
    PageResult first = read(collection, source, page);
    EXPECT_EQ(first.admitted, 2);
    ASSERT_EQ(first.records.size(), 2u);
    EXPECT_EQ(first.records[0].trainNo, "G1");
    EXPECT_EQ(first.records[1].trainNo, "G7");
    // Serial numbers count the posts admitted, not the rows of the page: G7 stands in the fifth
    // row and gets "1".
    EXPECT_EQ(first.records[1].serialNo, "1");
    // A later pass over the same page brings nothing new.
    EXPECT_EQ(read(collection, source, page).admitted, 0);
    QMutexLocker lock(&collection.listLock());
    // The rows turned away for a past day or an empty train number leave no known address behind,
    // even after two passes.
    EXPECT_EQ(collection.knownAddresses().size(), 2u);
  }
}

TEST(ResaleSourcePages, AnUnreadableDateEndsThePageKeepingEarlierRows) {
  // Row 2 of each board gets a date that cannot be read: its departure date,
  // on board 2 its post time. A missing marker would not do: a row's text runs
  // on to the end of the page, so the next row's date would be found.
  const std::vector<demo::ResalePost> posts = {post("a", "G1", "硬卧", QDate(2011, 1, 8)),
                                               post("b", "G3", "硬卧", QDate(2011, 1, 8)),
                                               post("c", "G5", "硬卧", QDate(2011, 1, 8))};
  const struct {
    ResaleBoard source;
    const char* from;
    const char* to;
  } breaks[] = {
      {ResaleBoard::S58, "发车日期:1月8日", "发车日期:明天"},
      {ResaleBoard::Huoche, "2011-01-06 09:10:00", "刚刚"},
      {ResaleBoard::Huochepiao, "发车日期:2011-1-8", "发车日期:2011-1-x"},
  };
  for (const auto& b : breaks) {
    SCOPED_TRACE(static_cast<int>(b.source));
    std::string page = pageOf(b.source, posts);
    // Board 3's page is GBK, so the text to look for and its replacement must be converted first;
    // the other two pages are searched as UTF-8.
    const bool gbk = b.source == ResaleBoard::Huochepiao;
    const std::string from = gbk ? utf8ToGbk(b.from) : b.from;
    const size_t first = page.find(from);
    // Searching from one past the first match finds the same text in row 2. Row 1 stays readable
    // and must be kept; row 3 is readable too, but must not be reached.
    const size_t second = page.find(from, first + 1);
    // Checked before the replacement, since std::string::replace throws when its position lies
    // beyond the end of the text.
    ASSERT_NE(second, std::string::npos);
    page.replace(second, from.size(), gbk ? utf8ToGbk(b.to) : b.to);
    const PageResult result = read(b.source, page);
    EXPECT_TRUE(result.stoppedByDate);
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_EQ(result.records[0].trainNo, "G1");
  }
}

TEST(ResaleSourcePages, OnlyTheFirstHundredRowsAndNothingFromIllFormedText) {
  std::vector<demo::ResalePost> posts;
  // The ids must all differ, or duplicates rather than the row limit would lower the count. The
  // letter repeats after 26 posts, but the run of z grows by one: post 0 is "paz", post 26 is
  // "pazz".
  for (int i = 0; i < 120; ++i)
    posts.push_back(
        post(("p" + std::string(1, static_cast<char>('a' + i % 26)) + std::string(1 + i / 26, 'z')).c_str(),
             "G1", "硬卧", QDate(2011, 1, 8)));
  EXPECT_EQ(read(ResaleBoard::Huoche, pageOf(ResaleBoard::Huoche, posts)).admitted, 100);

  std::string broken = pageOf(ResaleBoard::S58, {post("a", "G1", "硬卧", QDate(2011, 1, 8))});
  // These are the first two bytes of a three-byte UTF-8 character. The row before them is well
  // formed, yet the page as a whole yields nothing.
  broken += "\xE4\xB8";  // ends inside a character
  EXPECT_TRUE(read(ResaleBoard::S58, broken).records.empty());
  EXPECT_TRUE(read(ResaleBoard::Huochepiao, "<html>no rows</html>").records.empty());
}

}  // namespace
}  // namespace corvaly
