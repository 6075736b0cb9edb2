// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the history off the caller's thread: two writers on one file at
// once, a file locked by another program, and resale posts remembered from
// one run to the next.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <limits>
#include <thread>

#include "core/gbk.h"
#include "history/history_recording.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "support/history_lock.h"
#include "support/process_start.h"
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

// A pass of `trains` trains, each class's count a text of `countBytes`.
SeatPassRecord bigPass(std::int64_t second, int trains, std::size_t countBytes) {
  SeatPassRecord p = pass(second, "");
  p.trains.clear();
  for (int t = 0; t < trains; ++t) {
    TrainSeats train{"G" + std::to_string(t), {}};
    for (const char* seatClass : {"商务座", "一等座", "二等座", "硬卧", "硬座"})
      train.cells.push_back({seatClass, std::string(countBytes, '1'), false});
    p.trains.push_back(std::move(train));
  }
  return p;
}

QString localTime(std::int64_t second) {
  return QDateTime::fromMSecsSinceEpoch(kNowMs + second * 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// While another program holds the file, what waits is bounded by its size,
// not by how many writes: small passes beyond any count all wait; large ones
// are kept within the bound, the oldest dropped, and that is told, with how
// many and from when once the file can be written again.
TEST_F(HistoryWriting, WhatWaitsForALockedFileIsBoundedBySize) {
  if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  { HistoryStore::openForWriting(path_, kNow); }
  test::HistoryLockHolder lock(path_);
  ASSERT_TRUE(lock.holding());
  HistoryWriter writer(path_, 60, kNow);
  QStringList problems;
  QObject::connect(&writer, &HistoryWriter::problem, [&](const QString& m) { problems << m; });

  // The first waits once the writer found the lock.
  writer.record(pass(0, "1"));
  ASSERT_TRUE(test::waitUntil([&] { return !problems.isEmpty(); }));
  EXPECT_TRUE(problems.front().contains(QStringLiteral("database is locked"))) << problems.front().toStdString();
  constexpr int kSmall = 6000;
  for (int i = 1; i < kSmall; ++i) writer.record(pass(i, "1"));
  EXPECT_LT(writer.queue()->waitingBytes(), HistoryQueue::kMostWaitingBytes / 4);

  // About 1 MiB each: the bound holds some 60 of them.
  constexpr int kLarge = 90;
  for (int i = 0; i < kLarge; ++i) writer.record(bigPass(kSmall + i, 1000, 150));
  EXPECT_LE(writer.queue()->waitingBytes(), HistoryQueue::kMostWaitingBytes);
  EXPECT_GT(writer.queue()->waitingBytes(), HistoryQueue::kMostWaitingBytes / 2);
  const QString dropping = QStringLiteral("more than 64 MiB of writes wait for it, the most that is kept: the oldest "
                                          "are dropped, first ");
  ASSERT_TRUE(test::waitUntil([&] { return problems.join('\n').contains(dropping); }))
      << problems.join('\n').toStdString();
  // As many as were dropped by then, from the first pass on.
  EXPECT_TRUE(problems.join('\n').contains(
      QRegularExpression(dropping + QStringLiteral("\\d+ passes recorded from ") + localTime(0))))
      << problems.join('\n').toStdString();

  lock.release();
  const QRegularExpression summary(QStringLiteral("can be written again; given up meanwhile: (\\d+) passes recorded "
                                                  "from ") +
                                   QRegularExpression::escape(localTime(0)) + QStringLiteral(" to (.*)$"));
  QRegularExpressionMatch told;
  ASSERT_TRUE(test::waitUntil([&] {
    for (const QString& m : problems)
      if ((told = summary.match(m)).hasMatch()) return true;
    return false;
  }, 60000)) << problems.join('\n').toStdString();
  ASSERT_TRUE(writer.flush(60000));
  const int givenUp = told.captured(1).toInt();
  EXPECT_GT(givenUp, kSmall);
  EXPECT_EQ(told.captured(2), localTime(givenUp - 1));
  HistoryOpening opening = HistoryStore::openForReading(path_);
  ASSERT_TRUE(opening.store);
  const std::vector<PassSeen> kept = opening.store->passes(kRoute, "", kAll);
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(kSmall + kLarge - givenUp));
  EXPECT_EQ(kept.front().timeMs, kNowMs + givenUp * 1000LL);
  EXPECT_EQ(kept.back().timeMs, kNowMs + (kSmall + kLarge - 1) * 1000LL);
}

// A file that cannot be written, also by root: immutable where the file
// system has that, and for anyone else no write bits.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const QString& path) : path_(QFile::encodeName(path)) {
    if (::geteuid() != 0) {
      made_ = ::chmod(path_.constData(), 0400) == 0;
      return;
    }
    made_ = setImmutable(true);
  }
  ~ReadOnlyFile() { lift(); }
  bool made() const { return made_; }
  void lift() {
    if (!made_) return;
    if (::geteuid() != 0)
      ::chmod(path_.constData(), 0600);
    else
      setImmutable(false);
    made_ = false;
  }

 private:
  bool setImmutable(bool on) {
    const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  QByteArray path_;
  bool made_ = false;
};

// A file that cannot be written is told once, not at every pass; what
// waits is written once it can be, and a later trouble is told anew.
TEST_F(HistoryWriting, AReadOnlyFileIsToldOnceUntilItRecovers) {
  if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  { HistoryStore::openForWriting(path_, kNow); }
  // Its log and index stay there, as another program's reading keeps them.
  SqlConnection reader(path_.toStdString(), false, 0);
  reader.number("SELECT count(*) FROM sqlite_master");
  ReadOnlyFile readOnly(path_);
  if (!readOnly.made()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
  HistoryWriter writer(path_, 60, kNow);
  QStringList problems;
  QObject::connect(&writer, &HistoryWriter::problem, [&](const QString& m) { problems << m; });

  constexpr int kPasses = 10;
  for (int i = 0; i < kPasses; ++i) writer.record(pass(i, std::to_string(i)));
  ASSERT_TRUE(test::waitUntil([&] { return !problems.isEmpty(); }));
  EXPECT_TRUE(problems.front().contains(QStringLiteral("readonly"))) << problems.front().toStdString();
  readOnly.lift();
  ASSERT_TRUE(test::waitUntil([&] { return passesIn(path_) == kPasses; }));
  ASSERT_TRUE(writer.flush(5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(problems.size(), 1) << problems.join('\n').toStdString();

  test::HistoryLockHolder lock(path_);
  ASSERT_TRUE(lock.holding());
  writer.record(pass(kPasses, "x"));
  ASSERT_TRUE(test::waitUntil([&] { return problems.size() == 2; }));
  EXPECT_TRUE(problems.back().contains(QStringLiteral("database is locked"))) << problems.back().toStdString();
  lock.release();
  ASSERT_TRUE(test::waitUntil([&] { return passesIn(path_) == kPasses + 1; }));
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
  const std::vector<PostRecord> kept = opening.store->posts({}, {}, kAll);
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
