// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the history off the caller's thread: two writers on one file at
// once, a file locked by another program, and resale posts remembered from
// one run to the next.

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QTemporaryDir>
#include <limits>
#include <thread>

#include "core/gbk.h"
#include "history/history_recording.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::min();
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 0));
const std::int64_t kNowMs = kNow.toMSecsSinceEpoch();
const Clock kClock(kNow);
const HistoryRoute kRoute{"北京", "上海", "2026-12-24"};

SeatPassRecord pass(std::int64_t second, const std::string& count) {
  return {kRoute, kNowMs + second * 1000, true, "watch", {{"G1", {{"硬座", count, false}}}}};
}

std::size_t passesIn(const QString& path) {
  HistoryOpening opening = HistoryStore::openForReading(path);
  return opening.store ? opening.store->passes(kRoute, "G1", kAll).size() : 0;
}

class HistoryWriting : public ::testing::Test {
 protected:
  void SetUp() override { test::ensureApp(); }
  QTemporaryDir dir_;
  QString path_ = dir_.filePath(QStringLiteral("history.sqlite"));
};

// Two programs (here two connections on threads of their own) writing to
// one file at the same time lose nothing.
TEST_F(HistoryWriting, TwoWritersAtOnceBothLand) {
  constexpr int kEach = 150;
  {
    HistoryWriter first(path_, 60, kNow);
    HistoryWriter second(path_, 60, kNow);
    std::thread a([&] {
      for (int i = 0; i < kEach; ++i) first.record(pass(2 * i, std::to_string(i)));
    });
    std::thread b([&] {
      for (int i = 0; i < kEach; ++i) second.record(pass(2 * i + 1, std::to_string(i)));
    });
    a.join();
    b.join();
    EXPECT_TRUE(first.flush(20000));
    EXPECT_TRUE(second.flush(20000));
  }
  EXPECT_EQ(passesIn(path_), 2u * kEach);
}

// A lock held by another program: the recorder never waits, the trouble is
// told once, and the passes are written once the lock is gone.
TEST_F(HistoryWriting, ALockedFileIsReportedOnceAndWrittenLater) {
  { HistoryStore::openForWriting(path_, kNow); }
  SqlConnection other(path_.toStdString(), false, 0);
  other.exec("BEGIN IMMEDIATE");
  HistoryWriter writer(path_, 60, kNow);
  QStringList problems;
  QObject::connect(&writer, &HistoryWriter::problem, [&](const QString& m) { problems << m; });
  for (int i = 0; i < 3; ++i) writer.record(pass(i, std::to_string(i)));
  ASSERT_TRUE(test::waitUntil([&] { return !problems.isEmpty(); }));
  EXPECT_TRUE(problems.front().contains(path_)) << problems.front().toStdString();
  EXPECT_EQ(passesIn(path_), 0u);
  other.exec("COMMIT");
  ASSERT_TRUE(test::waitUntil([&] { return passesIn(path_) == 3; }));
  EXPECT_TRUE(writer.flush(1000));
  QCoreApplication::processEvents();
  EXPECT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
}

ResalePost post(const std::string& url) {
  ResalePost r;
  r.trainNo = "G1";
  r.startStation = utf8ToGbk("北京南");
  r.endStation = utf8ToGbk("上海虹桥");
  r.seatType = utf8ToGbk("二等座");
  r.ticketCount = "1";
  r.departDate = "2026-12-20";
  r.postTime = utf8ToGbk("5分钟");
  r.postURL = url;
  r.sourceName = utf8ToGbk("58同城");
  return r;
}

// One collection run of the program: the posts admitted, then what the
// first redraw shows as new.
struct CollectionRun {
  std::vector<std::string> marks;  // 新 or empty, by admission
  bool firstShown = false;         // the view would announce and alert
};

CollectionRun collect(const QString& path, const std::vector<std::string>& urls) {
  HistoryWriter writer(path, 60, kNow);
  ResaleCollection lists(std::make_shared<QMutex>());
  lists.setMemory(std::make_shared<HistoryPostMemory>(writer.queue()));
  {
    QMutexLocker lock(&lists.listLock());
    for (const std::string& url : urls) lists.admit(post(url), kClock);
  }
  CollectionRun run;
  run.firstShown = lists.redraw(utf8ToGbk("全部"), "").firstShown;
  for (const ResaleListEntry& e : lists.posts()) run.marks.push_back(gbkToUtf8(e.info.newMark));
  writer.flush(5000);
  return run;
}

TEST_F(HistoryWriting, PostsSeenInAnEarlierRunAreNotNewAndRaiseNoAlert) {
  const CollectionRun first = collect(path_, {"http://a/1", "http://a/2"});
  EXPECT_EQ(first.marks, (std::vector<std::string>{"新", "新"}));
  EXPECT_TRUE(first.firstShown);

  const CollectionRun again = collect(path_, {"HTTP://A/1", "http://a/2"});
  EXPECT_EQ(again.marks, (std::vector<std::string>{"", ""}));
  EXPECT_FALSE(again.firstShown);

  const CollectionRun more = collect(path_, {"http://a/2", "http://a/3"});
  EXPECT_EQ(more.marks, (std::vector<std::string>{"", "新"}));
  EXPECT_TRUE(more.firstShown);

  HistoryOpening opening = HistoryStore::openForReading(path_);
  ASSERT_TRUE(opening.store);
  const std::vector<PostRecord> kept = opening.store->posts("", "", kAll);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].foldedAddress, "http://a/1");
  EXPECT_EQ(kept[0].from, "北京南");
  EXPECT_EQ(kept[0].board, "58同城");
}

// No history without a file to keep it in: the memory stays off and what is
// recorded goes nowhere.
TEST_F(HistoryWriting, ANewerFileLeavesTheMemoryOff) {
  {
    auto store = HistoryStore::openForWriting(path_, kNow).store;
    store->connection().exec("PRAGMA user_version = 7");
  }
  HistoryWriter writer(path_, 60, kNow);
  QStringList problems;
  QObject::connect(&writer, &HistoryWriter::problem, [&](const QString& m) { problems << m; });
  writer.record(pass(0, "1"));
  EXPECT_TRUE(writer.flush(5000));
  EXPECT_FALSE(writer.queue()->seenBefore("http://a/1"));
  ASSERT_TRUE(test::waitUntil([&] { return !problems.isEmpty(); }));
  EXPECT_TRUE(problems.front().contains(QStringLiteral("newer")));
}

}  // namespace
}  // namespace corvaly
