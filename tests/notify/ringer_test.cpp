// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/ringer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/alert_script.h"
#include "support/process_start.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

// The ring command is a stand-in script that notes each play as a line of
// the file "plays"; the clock is moved by hand and the ringer's tick run
// after each move, as its timer would.
class RingerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
    test::ensureApp();
    ASSERT_TRUE(dir_.isValid());
    command_ = QString::fromStdString(test::recordingRingCommand(dir_));
    ASSERT_FALSE(command_.isEmpty());
  }

  QString command() const { return command_; }
  int plays() const { return test::ringPlays(dir_); }

  // Moves the clock on, lets the ringer act, and waits for any play to end.
  void after(Ringer& ringer, qint64 ms) {
    clock_.advance(ms);
    ringer.tick();
    EXPECT_TRUE(test::waitUntil([&] { return !ringer.playing(); }));
  }

  QTemporaryDir dir_;
  QString command_;
  Clock clock_{QDateTime(QDate(2026, 12, 14), QTime(22, 50))};
};

TEST_F(RingerTest, RepeatsUntilItsMinutesPassOrItIsAcknowledged) {
  Ringer ringer(command(), std::nullopt, clock_);
  ringer.start(QStringLiteral("watch:a"), 1, false);
  after(ringer, 0);
  EXPECT_EQ(plays(), 1);  // at once
  after(ringer, Ringer::kRepeatMs - 1000);
  EXPECT_EQ(plays(), 1);
  after(ringer, 1000);
  EXPECT_EQ(plays(), 2);
  after(ringer, 60 * 1000);  // the minute has passed
  EXPECT_EQ(plays(), 2);
  EXPECT_FALSE(ringer.ringing());

  ringer.start(QStringLiteral("watch:a"), 5, false);
  ringer.start(QStringLiteral("watch:b"), 5, false);
  after(ringer, 0);
  EXPECT_EQ(plays(), 3);  // one sound for both
  ringer.stop(QStringLiteral("watch:a"));
  after(ringer, Ringer::kRepeatMs);
  EXPECT_EQ(plays(), 4);  // b still rings
  ringer.stop(QStringLiteral("watch:b"));
  after(ringer, Ringer::kRepeatMs);
  EXPECT_EQ(plays(), 4);
  EXPECT_FALSE(ringer.ringing());
}

TEST_F(RingerTest, QuietHoursMuteItUnlessTheWatchRingsInThem) {
  // 22:50 now; quiet from 23:00.
  Ringer ringer(command(), QuietHours::read(QStringLiteral("23:00-06:00")), clock_);
  ringer.start(QStringLiteral("watch:a"), 30, false);
  after(ringer, 0);
  EXPECT_EQ(plays(), 1);
  after(ringer, 10 * 60 * 1000);  // 23:00
  EXPECT_EQ(plays(), 1);
  EXPECT_TRUE(ringer.ringing());  // muted, not ended: acknowledged or its minutes passed

  ringer.start(QStringLiteral("watch:night"), 30, true);
  after(ringer, 0);
  EXPECT_EQ(plays(), 2);
  ringer.stop(QStringLiteral("watch:night"));
  after(ringer, Ringer::kRepeatMs);
  EXPECT_EQ(plays(), 2);
}

TEST_F(RingerTest, AProgramThatCannotRunIsReportedEachTime) {
  Ringer ringer(dir_.filePath("no-such-player"), std::nullopt, clock_);
  int reports = 0;
  QObject::connect(&ringer, &Ringer::cannotPlay, [&](const QString& message) {
    EXPECT_TRUE(message.contains("no-such-player")) << message.toStdString();
    ++reports;
  });
  ringer.start(QStringLiteral("watch:a"), 1, false);
  EXPECT_TRUE(test::waitUntil([&] { return reports == 1; }));
  after(ringer, Ringer::kRepeatMs);
  EXPECT_TRUE(test::waitUntil([&] { return reports == 2; }));
  EXPECT_TRUE(ringer.ringing());
}

}  // namespace
}  // namespace corvaly
