// SPDX-License-Identifier: GPL-3.0-or-later
// The window and `corvaly-cli watches run` drive the same engine: the same
// pass of the same saved watch leaves the same rows in the history.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

#include "app/main_window.h"
#include "core/gbk.h"
#include "history/history_store.h"
#include "support/remaining_test_site.h"
#include "support/test_main.h"

using namespace corvaly;

namespace {

// Lower bound handed to seatCounts: no 64-bit value lies below it, so it cuts off no row.
constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::min();
// The same stations and day as the `watches add` call below; if they differed, seatRows would ask
// for a route that no pass has written.
const HistoryRoute kRoute{"北京", "上海", "2011-01-20"};
const char* const kNow = "2011-01-20 08:00:00";

demo::RemainingRow trainRow(const std::string& trainNo, const std::string& hardSleeper) {
  return {"08:30", "12:40", "北京",  "上海",     trainNo,      "空调快速",
          "北京",  "上海",  "bj-sh", "1463公里", "10小时10分", {"12", "0", hardSleeper, "", "有"}};
}

// Every seat count of the route's passes (train, class, count, hit), in order.
QStringList seatRows(const QString& path) {
  // A store that cannot be opened gives an empty list, not a failure, so the test can poll for a
  // history file that the CLI may not have created yet.
  HistoryOpening opening = HistoryStore::openForReading(path);
  QStringList rows;
  if (!opening.store) return rows;
  for (const KeptSeatCount& c : opening.store->seatCounts(kRoute, "", "", kAll))
    rows << QString::fromStdString(c.train + " " + c.seatClass + " " + c.count + (c.hit ? " hit" : ""));
  return rows;
}

}  // namespace

// One site serves both programs the same two trains, so a difference in the rows comes from the
// program and not from the data.
class WindowAndCliHistoryTest : public QObject {
  Q_OBJECT

  test::RemainingTestSite site_{{{"beijing-shanghai", {{{trainRow("K101", "5"), trainRow("T7", "0")}}}}}};

 private slots:
  void aPassLeavesTheSameRowsFromTheWindowAndTheCommandLine() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("corvaly.ini"));
    const QString cliHistory = dir.filePath(QStringLiteral("cli.sqlite"));
    const QString windowHistory = dir.filePath(QStringLiteral("window.sqlite"));
    {
      // The enclosing block destroys the QFile, which flushes and closes it before the first CLI
      // process reads it.
      QFile file(ini);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(("remainingTicketHost=" + site_.host() + "\nhistoryFile=" + cliHistory.toStdString() + "\n")
                     .c_str());
    }
    // Starts the process without waiting: `add` is waited for to its exit, while `run` is polled
    // and then terminated.
    const auto cli = [&](const QStringList& arguments) {
      auto process = std::make_unique<QProcess>();
      process->start(QStringLiteral(CORVALY_CLI), QStringList{QStringLiteral("--config"), ini,
                                                              QStringLiteral("--now"), QLatin1String(kNow)} +
                                                      arguments);
      return process;
    };
    {
      const auto add =
          cli({"watches", "add", "北京", "上海", "2011-01-20", "--name", "回家", "--seats", "硬卧"});
      QVERIFY(add->waitForFinished(60000));
      QCOMPARE(add->exitCode(), 0);
    }

    {
      // The window shares the ini the watch was added under, but historyFile is replaced so that
      // its rows land in a database of their own.
      Settings settings = Settings::demoDefaults();
      settings.file = ini;
      settings.remainingTicketHost = site_.host();
      settings.historyFile = windowHistory;
      MainWindow form(settings, Clock(QDateTime::fromString(QLatin1String(kNow), "yyyy-MM-dd HH:mm:ss")));
      QTRY_VERIFY_WITH_TIMEOUT(!form.savedWatches().runner().seatWatches().lastPassEnded().isNull(), 20000);
      // Queued rows must be written out before seatRows opens the same file.
      QVERIFY(form.engine().history()->flush(20000));
    }
    const QStringList fromWindow = seatRows(windowHistory);
    QCOMPARE(fromWindow.size(), 10);  // two trains, five classes
    // Pins one known row, so two equally wrong histories cannot pass as equal.
    QVERIFY(fromWindow.contains(QStringLiteral("K101 硬卧 5 hit")));

    const auto run = cli({"watches", "run"});
    QTRY_VERIFY_WITH_TIMEOUT(seatRows(cliHistory).size() == fromWindow.size(), 20000);
    run->terminate();
    QVERIFY(run->waitForFinished(60000));
    QCOMPARE(seatRows(cliHistory), fromWindow);
  }
};

CORVALY_TEST_MAIN(WindowAndCliHistoryTest)
#include "window_and_cli_history_test.moc"
