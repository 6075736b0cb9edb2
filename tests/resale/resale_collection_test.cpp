// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_collection.h"

#include <gtest/gtest.h>

#include <QMutexLocker>

#include "core/gbk.h"
#include "resale/resale_dates.h"

namespace corvaly {
namespace {

// A fixed moment makes 2011-01-06 today and 2011-01-05 a past day, whenever the tests run.
const Clock kClock(QDateTime(QDate(2011, 1, 6), QTime(10, 5)));

// Station, seat and post time are stored as GBK, the encoding in which redraw() is given its seat
// choice. The serial number is left unset; add() fills it in.
ResalePost listing(const char* train, const char* seat, const char* date, const std::string& url) {
  ResalePost r;
  r.trainNo = train;
  r.startStation = utf8ToGbk("北京");
  r.endStation = utf8ToGbk("上海");
  r.seatType = utf8ToGbk(seat);
  r.ticketCount = "1";
  r.departDate = date;
  r.postTime = utf8ToGbk("5分钟");
  r.extraInfo = "--";
  r.postURL = url;
  return r;
}

class ResaleLists : public ::testing::Test {
 protected:
  // The list lock is held over both taking the number and admitting the post. It is released on
  // return, so the tests call redraw() and openPost() without holding it.
  void add(const char* train, const char* seat, const char* date, const std::string& url) {
    QMutexLocker lock(&lists_.listLock());
    ResalePost r = listing(train, seat, date, url);
    r.serialNo = lists_.nextSerialNo();
    lists_.admit(std::move(r), kClock);
  }
  std::vector<std::string> trains(const ResaleRedraw& redraw) {
    std::vector<std::string> out;
    for (const ResaleGridRow& row : redraw.rows) out.push_back(row.cells[2]);
    return out;
  }
  // The defaults filter nothing out: 全部 passes every seat and an empty date passes every day.
  ResaleRedraw redraw(const char* seat = "全部", const char* date = "") {
    return lists_.redraw(utf8ToGbk(seat), date);
  }

  ResaleCollection lists_{std::make_shared<QMutex>()};
};

// Whether a post was shown is remembered per post, not per filter. K2 is used up by the first 硬卧
// redraw, G1 and T3 by the date redraw, so the full list after them holds nothing unseen.
TEST_F(ResaleLists, RedrawFiltersAndFirstShowingIsReportedOnce) {
  add("G1", "二等座", "2011-01-20", "http://a/1");
  add("K2", "硬卧", "2011-01-21", "http://a/2");
  add("T3", "无座", "2011-01-20", "http://a/3");

  ResaleRedraw r = redraw("硬卧");
  EXPECT_EQ(trains(r), (std::vector<std::string>{"K2"}));
  EXPECT_TRUE(r.firstShown);
  EXPECT_FALSE(redraw("硬卧").firstShown);
  // A changed choice that reveals older posts shows them for the first time.
  r = redraw("全部", "2011-01-20");
  EXPECT_EQ(trains(r), (std::vector<std::string>{"G1", "T3"}));
  EXPECT_TRUE(r.firstShown);
  EXPECT_FALSE(redraw().firstShown);
  EXPECT_EQ(trains(redraw("站票")), (std::vector<std::string>{"T3"}));

  // Several redraws have passed by now and the 新 mark is still there: showing a post does not
  // clear it, opening does.
  const ResaleGridCells cells = redraw().rows[0].cells;
  EXPECT_EQ(cells[0], "0");
  EXPECT_EQ(gbkToUtf8(cells[1]), "新");
  EXPECT_EQ(gbkToUtf8(cells[3]), "北京-上海");
  EXPECT_EQ(gbkToUtf8(cells[4]), "二等座");
  EXPECT_EQ(cells[6], "2011-01-20");
  EXPECT_TRUE(resaleGridNeedsRelayout(21));
  EXPECT_FALSE(resaleGridNeedsRelayout(22));
}

TEST_F(ResaleLists, OpeningThenRemovingOldPosts) {
  add("G1", "硬卧", "2011-01-20", "http://a/1");
  add("G2", "硬卧", "2011-01-20", "http://a/2");
  add("G3", "硬卧", "2011-01-20", "http://a/3");
  const ResaleRedraw before = redraw();

  // A row is opened by the key it was drawn with, not by its position or its serial number.
  const ResaleOpened opened = lists_.openPost(before.rows[1].key);
  EXPECT_TRUE(opened.found);
  EXPECT_TRUE(opened.openable);
  EXPECT_EQ(opened.address, "http://a/2");
  EXPECT_EQ(redraw().rows[1].cells[1], "");  // 新 gone

  // Returns how many posts were removed. Only G2 was opened, so G1 and G3 stay in their old order.
  EXPECT_EQ(lists_.removeOpened(), 1);
  const ResaleRedraw after = redraw();
  EXPECT_EQ(trains(after), (std::vector<std::string>{"G1", "G3"}));
  // The row now second shows G3 (serialNo still says 2): opening it opens G3's post.
  EXPECT_EQ(after.rows[1].cells[0], "2");
  EXPECT_EQ(lists_.openPost(after.rows[1].key).address, "http://a/3");
  // The removed post stays known, in any letter case.
  add("G2", "硬卧", "2011-01-20", "HTTP://A/2");
  EXPECT_EQ(lists_.size(), 2u);
}

TEST_F(ResaleLists, StartButtonEmptiesBothListsAndOldRowsOpenNothing) {
  add("G1", "硬卧", "2011-01-20", "http://a/1");
  const ResaleRedraw before = redraw();
  lists_.clearLists();
  EXPECT_FALSE(lists_.openPost(before.rows[0].key).found);
  EXPECT_FALSE(lists_.record(before.rows[0].key).has_value());
  add("G1", "硬卧", "2011-01-20", "http://a/1");  // known no more
  const ResaleRedraw again = redraw();
  ASSERT_EQ(again.rows.size(), 1u);
  // The same post gets a new key after clearing, so a row drawn before it cannot open the new
  // entry by accident.
  EXPECT_NE(again.rows[0].key, before.rows[0].key);
  EXPECT_TRUE(again.firstShown);
}

// found and openable are separate answers: the post exists, but its address is not http or https.
TEST_F(ResaleLists, AddressesFromPagesThatAreNoWebAddressesAreNotOpened) {
  add("G1", "硬卧", "2011-01-20", "file:///etc/passwd");
  const ResaleOpened opened = lists_.openPost(redraw().rows[0].key);
  EXPECT_TRUE(opened.found);
  EXPECT_FALSE(opened.openable);
  EXPECT_EQ(redraw().rows[0].cells[1], "");  // it counts as seen all the same
}

// The test calls admit() directly, so it holds the list lock throughout, as add() does for a
// single post.
TEST_F(ResaleLists, AdmissionRule) {
  QMutexLocker lock(&lists_.listLock());
  EXPECT_FALSE(lists_.admit(listing("", "硬卧", "2011-01-20", "http://a/0"), kClock));
  EXPECT_TRUE(lists_.admit(listing("G1", "硬卧", "2011-01-06", "http://a/1"), kClock));   // today
  EXPECT_FALSE(lists_.admit(listing("G1", "硬卧", "2011-01-05", "http://a/2"), kClock));  // yesterday
  // The address differs from the first one only in the case of the host, so it counts as a
  // duplicate.
  EXPECT_FALSE(lists_.admit(listing("G1", "硬卧", "2011-01-20", "http://A/1"), kClock));
  // An unreadable date throws instead of returning false, so a caller can tell it from a post that
  // was merely refused.
  EXPECT_THROW(lists_.admit(listing("G1", "硬卧", "", "http://a/3"), kClock), ResaleDateError);
  EXPECT_THROW(lists_.admit(listing("G1", "硬卧", "20.1.2011", "http://a/4"), kClock), ResaleDateError);
  EXPECT_TRUE(lists_.isKnownAddress("HTTP://a/1"));
  EXPECT_FALSE(lists_.isKnownAddress("http://a/2"));  // a past day leaves no trace
  // Neither the refused posts nor the two that threw left an entry behind.
  EXPECT_EQ(lists_.posts().size(), 1u);
}

}  // namespace
}  // namespace corvaly
