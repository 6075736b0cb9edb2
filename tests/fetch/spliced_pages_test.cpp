// SPDX-License-Identifier: GPL-3.0-or-later
// Real pages of every site with random bytes spliced in, as a flaky network
// or a broken site hands them over: whatever the readers keep holds only
// what a site would show, and the rest is counted as dropped.

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QString>
#include <algorithm>
#include <random>

#include "core/gbk.h"
#include "pages/remaining_site.h"
#include "pages/resale_sites.h"
#include "pages/timetable_site.h"
#include "remaining/remaining_source.h"
#include "resale/resale_dates.h"
#include "resale/resale_sources.h"
#include "timetable/timetable_reading.h"

namespace corvaly {
namespace {

constexpr int kRounds = 300;

// Copies of a page with one to six runs of random bytes put in at random
// places, each run inserted or written over what was there. A page sent as
// UTF-8 gets runs of random well-formed characters, at character edges: a
// page that is not UTF-8 at all is refused before any row is read.
class Splicer {
 public:
  Splicer(unsigned seed, bool utf8) : random_(seed), utf8_(utf8) {}

  std::string splice(std::string page) {
    const int runs = pick(1, 6);
    for (int r = 0; r < runs; ++r) {
      const std::string run = utf8_ ? randomCharacters() : randomBytes();
      const size_t at = edgeFrom(page, static_cast<size_t>(pick(0, static_cast<int>(page.size()))));
      const size_t over = pick(0, 1) ? 0 : edgeFrom(page, std::min(page.size(), at + run.size())) - at;
      page.replace(at, over, run);
    }
    return page;
  }

 private:
  int pick(int least, int most) { return std::uniform_int_distribution<int>(least, most)(random_); }

  std::string randomBytes() {
    std::string bytes(static_cast<size_t>(pick(1, 24)), '\0');
    for (char& b : bytes) b = static_cast<char>(pick(0, 255));
    return bytes;
  }

  // Control characters, ASCII, C1 controls, Chinese and U+FFFD itself.
  std::string randomCharacters() {
    QString text;
    for (int n = pick(1, 12); n > 0; --n) {
      const int kind = pick(0, 4);
      const int code = kind == 0   ? pick(0, 0x1F)
                       : kind == 1 ? pick(0x20, 0x7F)
                       : kind == 2 ? pick(0x80, 0x9F)
                       : kind == 3 ? pick(0x4E00, 0x9FA5)
                                   : 0xFFFD;
      text += QChar(code);
    }
    return text.toUtf8().toStdString();
  }

  // The first character edge from `at` on (every byte is one in a byte page).
  size_t edgeFrom(const std::string& page, size_t at) const {
    if (!utf8_) return at;
    while (at < page.size() && (static_cast<unsigned char>(page[at]) & 0xC0) == 0x80) ++at;
    return at;
  }

  std::mt19937 random_;
  bool utf8_;
};

// What a grid cell may show: every byte converts, no control character.
testing::AssertionResult showable(std::string_view gbk) {
  const std::string utf8 = gbkToUtf8(gbk);
  if (utf8.find("\xEF\xBF\xBD") != std::string::npos)
    return testing::AssertionFailure() << "U+FFFD in " << utf8;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1) return testing::AssertionFailure() << "a control character in " << utf8;
  }
  return testing::AssertionSuccess();
}

// The address names one of the hosts: it is followed by the path, the query,
// the fragment or nothing.
bool onHost(std::string_view address, const std::vector<std::string>& hosts) {
  for (const char* scheme : {"http://", "https://"})
    for (const std::string& host : hosts) {
      const std::string start = scheme + host;
      if (address.starts_with(start) &&
          (address.size() == start.size() ||
           std::string_view("/?#").find(address[start.size()]) != std::string_view::npos))
        return true;
    }
  return false;
}

const Clock kClock(QDateTime(QDate(2011, 1, 6), QTime(10, 5)));

std::vector<demo::ResalePost> thirtyPosts() {
  const char* seats[] = {"二等座", "硬卧", "无座", "一等座", "软卧"};
  std::vector<demo::ResalePost> posts;
  for (int i = 0; i < 30; ++i)
    posts.push_back({"post" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i),
                     "G" + std::to_string(100 + i), "北京南", "上海虹桥", seats[i % 5], 1 + i % 3,
                     QDate(2011, 1, 8 + i % 20), QDateTime(QDate(2011, 1, 6), QTime(8, i))});
  return posts;
}

TEST(SplicedPages, ResalePostsKeepToTheBoardsHostsAndShowOnlyText) {
  Settings settings;
  settings.resaleHost58 = "s58.test";
  settings.resaleLinkHost58 = "link58.test";
  settings.resaleHostHuoche = "huoche.test";
  settings.resaleHostHuochepiao = "hcp.test";
  const std::vector<demo::ResalePost> posts = thirtyPosts();
  const struct {
    ResaleBoard board;
    std::string page;
    std::vector<std::string> hosts;
  } boards[] = {
      {ResaleBoard::S58, demo::resale58Page("link58.test", posts), {"s58.test", "link58.test"}},
      {ResaleBoard::Huoche, demo::resaleHuochePage("huoche.test", posts), {"huoche.test"}},
      {ResaleBoard::Huochepiao, demo::resaleHuochepiaoPage(posts), {"hcp.test"}},
  };
  for (const auto& b : boards) {
    SCOPED_TRACE(resaleSource(b.board).name);
    const ResaleSource& source = resaleSource(b.board);
    Splicer splicer(20261219, source.decoding == ResaleDecoding::Utf8ToGbk);
    // One collection for every round, as a running collection keeps its posts.
    ResaleCollection collection(std::make_shared<QMutex>());
    ResalePageTally tally;
    for (int round = 0; round < kRounds; ++round) {
      try {
        readResalePage(collection, source, decodeResalePage(source, splicer.splice(b.page)),
                       ResaleFieldContext{kClock, settings}, tally);
      } catch (const ResaleDateError&) {
        // ends that page; its earlier posts stay
      }
    }
    EXPECT_GT(tally.admitted, 0);
    EXPECT_GT(tally.dropped, 0);
    QMutexLocker lock(&collection.listLock());
    for (const ResaleListEntry& e : collection.posts()) {
      for (const ResaleFieldInfo& f : kResalePostFields) EXPECT_TRUE(showable(e.info.*f.member)) << f.name;
      EXPECT_TRUE(onHost(foldPostAddress(e.info.postURL), b.hosts)) << e.info.postURL;
    }
  }
}

TEST(SplicedPages, RemainingRowsShowOnlyText) {
  const std::string page = demo::remainingSitePage("beijing", "shanghai", "2011-01-20", "", "");
  Splicer splicer(7, false);
  int kept = 0, dropped = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string spliced = splicer.splice(page);
    RemainingRowWalk walk(spliced);
    for (int i = 0; i < walk.count(); ++i) {
      RemainingTicketRow row = readRemainingRow(walk.next());
      if (!isPlausibleRemainingRow(row)) {
        ++dropped;
        continue;
      }
      if (row.trainNo.empty()) continue;  // never shown
      ++kept;
      for (const RemainingFieldInfo& f : kRemainingFields) EXPECT_TRUE(showable(row.*f.member)) << f.name;
    }
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(dropped, 0);
}

template <typename Record>
void expectTimetableRowsShowOnlyText(const TimetablePageKind<Record>& kind, const std::string& page,
                                     unsigned seed) {
  Splicer splicer(seed, false);
  int kept = 0, dropped = 0;
  for (int round = 0; round < kRounds; ++round)
    for (const Record& r : readTimetablePage(kind, splicer.splice(page), "skb.test", dropped)) {
      ++kept;
      for (const TimetableField<Record>& f : kind.fields) EXPECT_TRUE(showable(r.*f.field)) << f.name;
    }
  EXPECT_GT(kept, 0);
  EXPECT_GT(dropped, 0);
}

TEST(SplicedPages, TimetableRowsShowOnlyText) {
  expectTimetableRowsShowOnlyText(stationToStationPage(),
                                  demo::timetableStationsPage("skb.test", "北京", "上海"), 11);
  expectTimetableRowsShowOnlyText(trainStopsPage(), demo::timetableTrainPage("skb.test", "G1"), 12);
}

}  // namespace
}  // namespace corvaly
