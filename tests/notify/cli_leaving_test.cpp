// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly-cli told to end by SIGTERM while an alert channel hangs: it ends
// without waiting for the channel, and says which alerts were not sent.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/fake_push_services.h"
#include "support/process_start.h"
#include "support/qt_wait.h"
#include "support/remaining_test_site.h"

namespace corvaly {
namespace {

using test::FakeAnswer;
using test::FakePushService;

// Far longer than leaving takes: only a program that hangs meets it.
constexpr int kHangGuardMs = 60000;

// Each test writes a settings file, starts the program with it, waits until an alert is under way,
// then lets the program end and compares what it printed. process_, out_ and err_ are shared by
// these steps, so a test that runs the program twice must let the first run end and clear err_
// itself.
class CliLeaving : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running at all, so no test here reaches start()
    // where programs cannot be started.
    if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
    test::ensureApp();
  }

  // topLevel has to come before the sections, as a key after a [section] line would belong to that
  // section. A channel named "slow" becomes "[notify.slow]" followed by its fake's keys as
  // key="value" lines. Truncate lets a second call in the same test replace the file under the
  // same path.
  QString settingsFile(const QByteArray& topLevel,
                       const std::vector<std::pair<std::string, const FakePushService*>>& channels) {
    const QString path = dir_.filePath(QStringLiteral("corvaly.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(topLevel);
    for (const auto& [name, fake] : channels) {
      file.write(("[notify." + name + "]\n").c_str());
      for (const auto& [key, value] : fake->keys()) file.write((key + "=\"" + value + "\"\n").c_str());
    }
    // Closing writes out what is still buffered, so the program finds the whole file when it is
    // started.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }

  // Starts corvaly-cli with the settings; its own folders are the test's.
  void start(const QString& config, const QStringList& words) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      environment.insert(QLatin1String(name), dir_.path());
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(CORVALY_CLI), QStringList{QStringLiteral("--config"), config} + words);
    // ASSERT_TRUE needs a void function, and its failure leaves only this helper: the calling test
    // goes on to its next line.
    ASSERT_TRUE(process_.waitForStarted());
  }

  // Reading takes the text out of the process's buffer, so it is added to err_ and the search runs
  // over all of it: a sentence that came in two pieces is still found when this is polled. An
  // empty text is found at once.
  bool errSays(const std::string& text) {
    err_ += process_.readAllStandardError().toStdString();
    return err_.find(text) != std::string::npos;
  }

  // SIGTERM; true when the program ended by itself (not by the signal).
  bool terminate() {
    process_.terminate();
    // This is also false when the process had ended before the call, so callers first wait for a
    // state in which the program is still busy.
    if (!process_.waitForFinished(kHangGuardMs)) {
      process_.kill();
      process_.waitForFinished();
      return false;
    }
    out_ = process_.readAllStandardOutput().toStdString();
    // Added, not assigned, because errSays() may have taken the earlier part already; out_ is read
    // only here and holds one run's output.
    err_ += process_.readAllStandardError().toStdString();
    // Qt reports a death by an unhandled signal as CrashExit, so NormalExit shows that the program
    // caught SIGTERM and left on its own.
    return process_.exitStatus() == QProcess::NormalExit;
  }

  // Members are destroyed in reverse order: process_ first, which kills a program still running,
  // and only then the folder it works in.
  QTemporaryDir dir_;
  QProcess process_;
  std::string out_, err_;
};

TEST_F(CliLeaving, NotifyTestEndsTheHangingTestAndReportsItNotSent) {
  FakePushService slow(ChannelType::Telegram, FakeAnswer::Stall);
  start(settingsFile({}, {{"slow", &slow}}), {QStringLiteral("notify-test")});
  // The signal must find the delivery in flight: sent before the request arrives, it would test
  // something else.
  ASSERT_TRUE(test::waitUntil([&] { return slow.requests() == 1; }));
  ASSERT_TRUE(terminate()) << err_;
  EXPECT_EQ(process_.exitCode(), 1);
  EXPECT_EQ(out_, "slow\ttelegram\tfailed\tnot sent, the program is ending\n") << err_;
}

const demo::RemainingRow kHit{"08:30", "12:40",    "北京",       "上海",
                              "K101",  "空调快速", "北京",       "上海",
                              "bj-sh", "1463公里", "10小时10分", {"12", "0", "5", "", "有"}};

// The time given is the morning of the watched day itself, so the tests do not depend on the day
// they are run. start() puts --config before these words, and the --once tests add theirs at the
// end.
const QStringList kWatchWords{QStringLiteral("--now"),   QStringLiteral("2011-01-20 08:00:00"),
                              QStringLiteral("watch"),   QStringLiteral("北京"),
                              QStringLiteral("上海"),    QStringLiteral("2011-01-20"),
                              QStringLiteral("--seats"), QStringLiteral("硬卧")};

TEST_F(CliLeaving, AWatchEndsItsDeliveriesAndRecordsThemNotSent) {
  test::RemainingTestSite site({{"beijing-shanghai", {{{kHit}}}}});
  FakePushService slow(ChannelType::Telegram, FakeAnswer::Stall),
      busy(ChannelType::Bark, FakeAnswer::ServerError);
  const QString history = dir_.filePath(QStringLiteral("history.sqlite"));
  const QString config = settingsFile("remainingTicketHost=" + QByteArray::fromStdString(site.host()) +
                                          "\nhistoryFile=" + history.toUtf8() + "\n",
                                      {{"busy", &busy}, {"slow", &slow}});
  start(config, kWatchWords);
  // One delivery in flight, the other waiting for its next try.
  ASSERT_TRUE(test::waitUntil([&] {
    // errSays() is asked only once the slow channel has its request; nothing is lost by that, as
    // the output waits in the process's buffer.
    return slow.requests() == 1 && errSays("\"busy\" (bark): failed: HTTP status 503: busy; trying again");
  })) << err_;
  ASSERT_TRUE(terminate()) << err_;
  // An unsent alert does not change the status of a watch without --once; the test with --once
  // below expects 4.
  EXPECT_EQ(process_.exitCode(), 0) << err_;
  EXPECT_NE(out_.find("K101"), std::string::npos) << out_;
  // The slow channel never answered, so its line has no last try to tell of; the busy one had its
  // 503 and keeps it as the reason.
  const std::string slowLine = "alert channel \"slow\" (telegram): failed: not sent, the program is ending";
  const std::string busyLine =
      "alert channel \"busy\" (bark): failed: not sent, the program is ending; the last try failed: HTTP "
      "status "
      "503: busy";
  EXPECT_NE(err_.find(slowLine + "\n"), std::string::npos) << err_;
  EXPECT_NE(err_.find(busyLine + "\n"), std::string::npos) << err_;

  // A second run with the same settings reads the history back from the file, which shows that the
  // first run had stored the outcomes before it ended.
  QProcess alerts;
  alerts.start(QStringLiteral(CORVALY_CLI),
               {QStringLiteral("--config"), config, QStringLiteral("history"), QStringLiteral("alerts")});
  ASSERT_TRUE(alerts.waitForFinished(kHangGuardMs));
  const std::string table = alerts.readAllStandardOutput().toStdString();
  EXPECT_NE(table.find("channel slow (telegram)\tnot sent, the program is ending\n"), std::string::npos)
      << table;
  EXPECT_NE(table.find("channel busy (bark)\tnot sent, the program is ending; the last try failed"),
            std::string::npos)
      << table;
}

// --once has stopped at its hit and waits for the alert, in flight or
// waiting for its next try; the signal ends that wait too, and the status
// says the alert did not arrive.
TEST_F(CliLeaving, ASignalEndsTheLastAlertsWaitOfAWatchThatStoppedAtItsHit) {
  const struct {
    FakeAnswer answer;
    // Empty for the stalled case, where the request's arrival alone shows that the wait has begun.
    const char* said;  // once the wait is under way
    const char* notSent;
  } cases[] = {
      {FakeAnswer::Stall, "", "failed: not sent, the program is ending\n"},
      {FakeAnswer::ServerError, "the watch waits for the alert's next tries, at most 6 minutes",
       "failed: not sent, the program is ending; the last try failed: HTTP status 503: busy\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notSent);
    // Both cases share the fixture, so text left from the first could satisfy the second's
    // searches.
    err_.clear();
    test::RemainingTestSite site({{"beijing-shanghai", {{{kHit}}}}});
    FakePushService failing(ChannelType::Telegram, c.answer);
    start(settingsFile("remainingTicketHost=" + QByteArray::fromStdString(site.host()) + "\nhistoryFile=\n",
                       {{"failing", &failing}}),
          kWatchWords + QStringList{QStringLiteral("--once")});
    ASSERT_TRUE(test::waitUntil([&] { return failing.requests() == 1 && errSays(c.said); })) << err_;
    ASSERT_TRUE(terminate()) << err_;
    EXPECT_EQ(process_.exitCode(), 4) << err_;
    EXPECT_NE(err_.find(std::string("alert channel \"failing\" (telegram): ") + c.notSent), std::string::npos)
        << err_;
  }
}

// --once gives a failed delivery of its hit's alert its retries before it
// ends, and ends with 0 when the retry arrives.
TEST_F(CliLeaving, AWatchThatStoppedAtItsHitWaitsForTheAlertsRetry) {
  test::RemainingTestSite site({{"beijing-shanghai", {{{kHit}}}}});
  FakePushService busy(ChannelType::Bark, FakeAnswer::ServerError);
  start(settingsFile("remainingTicketHost=" + QByteArray::fromStdString(site.host()) + "\nhistoryFile=\n",
                     {{"busy", &busy}}),
        kWatchWords + QStringList{QStringLiteral("--once")});
  // The answer may change only after the first try has failed; changed sooner, that try could
  // succeed and there would be no retry to wait for.
  ASSERT_TRUE(test::waitUntil([&] { return errSays("\"busy\" (bark): failed: HTTP status 503: busy; trying again"); }))
      << err_;
  busy.answerWith(FakeAnswer::Success);
  // The retry comes 10 s after the first try.
  ASSERT_TRUE(process_.waitForFinished(kHangGuardMs)) << err_;
  err_ += process_.readAllStandardError().toStdString();
  EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process_.exitCode(), 0) << err_;
  // The failed try and the one that arrived: success ends the retries.
  EXPECT_EQ(busy.requests(), 2);
  EXPECT_NE(err_.find("corvaly-cli: the watch waits for the alert's next tries, at most 6 minutes"),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find("alert channel \"busy\" (bark): delivered"), std::string::npos) << err_;
}

}  // namespace
}  // namespace corvaly
