// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alert_command.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/process_start.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

TEST(AlertCommand, SplitsAtBlanksWithoutQuoting) {
  // Blanks and tabs separate, however many stand together, and those at the ends give no empty
  // words. Quotes, $ and ; are plain characters, so "a b" in quotes becomes two words, each
  // keeping its quote.
  EXPECT_EQ(splitAlertCommand(QStringLiteral("  /bin/tell \t--to  \"a b\" $HOME;rm ")),
            (QStringList{"/bin/tell", "--to", "\"a", "b\"", "$HOME;rm"}));
  EXPECT_TRUE(splitAlertCommand(QStringLiteral(" \t ")).isEmpty());
}

// Whether a process runs: it has an entry under /proc that is no zombie.
bool running(const QByteArray& pid) {
  QFile stat("/proc/" + QString::fromLatin1(pid) + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  // The line reads: process id, name in parentheses, state letter. The name may itself hold blanks
  // or parentheses, so the search starts from the end. In "123 (sleep) S" the last parenthesis is
  // at 10 and the state at 12. Z marks a process that has ended but is not yet collected by its
  // parent.
  const qsizetype close = text.lastIndexOf(')');
  return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Each test gets its own directory for its scripts and for what they write, and a fixed clock, so
// the time in an alert can be compared as text.
class AlertRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
    test::ensureApp();
    ASSERT_TRUE(dir_.isValid());
  }

  // A script of the test's own, made executable.
  QString script(const QString& name, const QByteArray& body) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    // Must come before the script is run: it writes out what is buffered, and Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
  }

  QByteArray read(const QString& name) {
    QFile file(dir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  // Runs the alerts and waits until the runner has nothing left.
  QStringList run(AlertRunner& runner, int alerts) {
    QStringList failures;
    // Connected before the first alert, so no failure is missed. The lambda refers to the local
    // list and stays connected after the return, so use a runner for one call of run() only, as
    // the tests here do.
    QObject::connect(&runner, &AlertRunner::failed, [&](const QString& m) { failures << m; });
    for (int i = 0; i < alerts; ++i)
      runner.alert(QStringLiteral("watch"), QJsonArray{QJsonObject{{"trainNo", QString("K%1").arg(i)}}});
    EXPECT_TRUE(test::waitUntil([&] { return runner.idle(); }));
    return failures;
  }

  QTemporaryDir dir_;
  const Clock clock_{QDateTime(QDate(2026, 12, 14), QTime(18, 30, 5))};
};

TEST_F(AlertRunnerTest, EachAlertIsOneJsonObjectOnStdinOneRunAtATime) {
  // Each run notes its start and end: overlapping runs would interleave them.
  const QString program =
      script("append", "echo start >> \"$1/log\"; cat >> \"$1/log\"; echo end >> \"$1/log\"\n");
  AlertRunner runner(program + " " + dir_.path(), clock_);
  EXPECT_TRUE(run(runner, 2).isEmpty());
  const QList<QByteArray> lines = read("log").split('\n');
  // Two runs of three lines make six, and the split adds an empty piece after the last line break.
  // Seven therefore also shows that each JSON object is a single line with its own line break;
  // without it "end" would be stuck to the object.
  ASSERT_EQ(lines.size(), 7) << read("log").toStdString();
  EXPECT_EQ(lines[0], "start");
  EXPECT_EQ(lines[2], "end");
  EXPECT_EQ(lines[3], "start");
  const QJsonObject first = QJsonDocument::fromJson(lines[1]).object();
  EXPECT_EQ(first.value("kind").toString(), "watch");
  EXPECT_EQ(first.value("time").toString(), "2026-12-14 18:30:05");
  EXPECT_EQ(first.value("rows").toArray().at(0).toObject().value("trainNo").toString(), "K0");
  EXPECT_EQ(
      QJsonDocument::fromJson(lines[4]).object().value("rows").toArray().at(0).toObject().value("trainNo"),
      "K1");
}

TEST_F(AlertRunnerTest, ArgumentsReachTheProgramAsWritten) {
  // The brackets show where each argument begins and ends. A shell in between would have expanded
  // $HOME, cut the line at the ; and joined 'q r' into one argument.
  const QString program = script("args", "for a in \"$@\"; do echo \"[$a]\"; done > \"$1/args\"\n");
  AlertRunner runner(program + " " + dir_.path() + " $HOME;x 'q r'", clock_);
  EXPECT_TRUE(run(runner, 1).isEmpty());
  EXPECT_EQ(read("args"), "[" + dir_.path().toUtf8() + "]\n[$HOME;x]\n['q]\n[r']\n");
}

TEST_F(AlertRunnerTest, FailuresAreReportedAndTheNextAlertStillRuns) {
  // Reads its input to the end before it exits, so the status 3 is all that goes wrong. Two alerts
  // must give two failures, one for each run.
  const QString failing = script("failing", "cat > /dev/null; exit 3\n");
  AlertRunner nonZero(failing, clock_);
  const QStringList exited = run(nonZero, 2);
  ASSERT_EQ(exited.size(), 2);
  EXPECT_TRUE(exited[0].contains("exited with status 3")) << exited[0].toStdString();

  AlertRunner missing(dir_.filePath("no-such-program") + " arg", clock_);
  const QStringList notRun = run(missing, 1);
  ASSERT_EQ(notRun.size(), 1);
  EXPECT_TRUE(notRun[0].contains("cannot run")) << notRun[0].toStdString();
}

TEST_F(AlertRunnerTest, ARunPastItsLimitIsKilledWithItsChildren) {
  // The script's child would keep the pipe open if it outlived the script.
  const QString hanging = script("hanging", "sleep 60 & echo $! > \"$1/child\"; wait\n");
  // The 200 is the limit that this run exceeds, as the script waits for a child that sleeps for 60
  // seconds.
  AlertRunner runner(hanging + " " + dir_.path(), clock_, 200);
  const QStringList failures = run(runner, 1);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains("killed")) << failures[0].toStdString();
  // echo ends the process id with a line break, which must go before the id becomes part of a path
  // under /proc.
  const QByteArray child = read("child").trimmed();
  // With an empty id running() would return false, and the check below would pass without looking
  // at a process.
  ASSERT_FALSE(child.isEmpty());
  EXPECT_TRUE(test::waitUntil([&] { return !running(child); }));
}

// The settings window may change the command while a run goes on and
// others wait: the run ends under its own name, the waiting ones take the
// new command, or none when it was taken away.
TEST_F(AlertRunnerTest, AChangedCommandTakesTheAlertsThatWait) {
  // The short sleep keeps the first run going while the second alert is queued and the command
  // replaced.
  const QString failing = script("failing", "cat > /dev/null; sleep 0.2; exit 3\n");
  const QString noting = script("noting", "cat >> \"$1/log\"\n");
  AlertRunner runner(failing, clock_);
  QStringList failures;
  QObject::connect(&runner, &AlertRunner::failed, [&](const QString& m) { failures << m; });
  runner.alert(QStringLiteral("watch"), {});
  runner.alert(QStringLiteral("watch"), {});
  runner.setCommand(noting + " " + dir_.path());
  ASSERT_TRUE(test::waitUntil([&] { return runner.idle(); }));
  // Only the first alert ran the failing script. The second waited, took the new command and left
  // its one line in the log.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains(failing)) << failures[0].toStdString();
  EXPECT_EQ(read("log").count('\n'), 1);

  runner.setCommand(failing);
  runner.alert(QStringLiteral("watch"), {});
  runner.alert(QStringLiteral("watch"), {});
  runner.setCommand(QString());
  ASSERT_TRUE(test::waitUntil([&] { return runner.idle(); }));
  // The list still holds the failure from the first half. The run under way adds one more; the
  // alert that waited is dropped without a report once the command is empty.
  EXPECT_EQ(failures.size(), 2);
  EXPECT_FALSE(runner.configured());
}

TEST_F(AlertRunnerTest, NoCommandNoRun) {
  // A command of blanks alone counts as none: the alert is dropped, nothing is reported as failed,
  // and the runner is idle.
  AlertRunner runner(QStringLiteral(" "), clock_);
  EXPECT_FALSE(runner.configured());
  EXPECT_TRUE(run(runner, 1).isEmpty());
}

}  // namespace
}  // namespace corvaly
