// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly-cli history stats as a user runs it: before the file exists, and
// on a file with passes while watches run, some of them paused.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <sstream>

#include "history/history_store.h"
#include "support/cli_run.h"
#include "support/process_start.h"

namespace corvaly {
namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 14), QTime(9, 0));

class HistoryStatsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  }
  QString settings(int days, const QByteArray& more) {
    const QString ini = dir_.filePath(QStringLiteral("corvaly.ini"));
    QFile file(ini);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("historyFile=" + QFile::encodeName(path_) + "\nhistoryDays=" + QByteArray::number(days) +
               "\n" + more);
    return ini;
  }
  test::CliRun cli(int days, const QStringList& words, const QByteArray& more = {},
                   const QString& now = QStringLiteral("2026-12-14 09:00:00")) {
    return test::runCli(
        QStringList{QStringLiteral("--config"), settings(days, more), QStringLiteral("--now"), now} + words);
  }
  std::map<std::string, std::string> stats(int days, const QByteArray& more = {},
                                           const QString& now = QStringLiteral("2026-12-14 09:00:00")) {
    const test::CliRun run = cli(days, {QStringLiteral("history"), QStringLiteral("stats")}, more, now);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> items;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      const auto tab = line.find('\t');
      EXPECT_NE(tab, std::string::npos) << line;
      items[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return items;
  }

  QTemporaryDir dir_;
  QString path_ = dir_.filePath(QStringLiteral("history.sqlite"));
};

TEST_F(HistoryStatsCommand, TellsTheSizeTheRowsTheDaysAndTheProjection) {
  std::map<std::string, std::string> none = stats(60);
  EXPECT_EQ(none["size"], "0");
  EXPECT_EQ(none["seats"], "0");
  EXPECT_EQ(none["oldest"], "");
  EXPECT_EQ(none["runningWatches"], "0");
  EXPECT_EQ(none["projectedSize"], "");

  {
    auto store = HistoryStore::openForWriting(path_, kNow).store;
    ASSERT_TRUE(store);
    const HistoryRoute route{"北京", "上海", "2026-12-24"};
    for (int p = 0; p < 300; ++p) {
      SeatPassRecord pass{route, kNow.toMSecsSinceEpoch() + p * 600000LL, true, "watch", {}};
      pass.trains.push_back({"G1", {{"硬座", std::to_string(p), false}, {"软座", "有", false}}});
      store->writePass(pass);
    }
    store->writeAlert({kNow.toMSecsSinceEpoch() - 86400000LL, "watch", "command", "ok"});
  }
  for (const char* name : {"a", "b"})
    ASSERT_EQ(cli(60, {QStringLiteral("watches"), QStringLiteral("add"), QStringLiteral("北京"),
                       QStringLiteral("上海"), QStringLiteral("2026-12-24,2026-12-25"),
                       QStringLiteral("--interval"), QStringLiteral("60"), QStringLiteral("--name"),
                       QString::fromLatin1(name)})
                  .exitCode,
              0);
  ASSERT_EQ(cli(60, {QStringLiteral("watches"), QStringLiteral("pause"), QStringLiteral("b")}).exitCode, 0);

  std::map<std::string, std::string> kept = stats(60);
  EXPECT_EQ(kept["size"], std::to_string(HistoryStore::fileBytes(path_)));
  EXPECT_EQ(kept["seats"], "301");
  EXPECT_EQ(kept["passes"], "300");
  EXPECT_EQ(kept["posts"], "0");
  EXPECT_EQ(kept["alerts"], "1");
  EXPECT_EQ(kept["oldest"], "2026-12-13");
  EXPECT_EQ(kept["newest"], "2026-12-16");  // 300 passes ten minutes apart
  EXPECT_EQ(kept["runningWatches"], "1");
  // Two days every minute for 60 days is 172,800 passes, 576 times what
  // the file holds; half the days, about half the size.
  const double sixty = std::stod(kept["projectedSize"]), thirty = std::stod(stats(30)["projectedSize"]);
  const double size = std::stod(kept["size"]);
  EXPECT_GT(sixty, 100 * size);
  EXPECT_LT(sixty, 1000 * size);
  EXPECT_NEAR(sixty / thirty, 2.0, 0.05);
  // The pace lets one request a minute through: 1,440 passes a day at most,
  // half of what the two days ask.
  const double paced = std::stod(stats(60, "maxRequestsPerMinute=1\n")["projectedSize"]);
  EXPECT_NEAR(sixty / paced, 2.0, 0.05);
  // Once the watched days have passed, nothing more is kept.
  const double ended = std::stod(stats(60, {}, QStringLiteral("2026-12-26 09:00:00"))["projectedSize"]);
  EXPECT_LT(ended, size);
}

}  // namespace
}  // namespace corvaly
