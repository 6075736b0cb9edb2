// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly-cli and a history file that another program keeps locked: the
// command waits a little, then says on stderr what it could not write, and
// its exit status says it too.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <limits>

#include "history/history_store.h"
#include "pages/remaining_site.h"
#include "support/cli_run.h"
#include "support/history_lock.h"
#include "support/local_server.h"
#include "support/process_start.h"

namespace corvaly {
namespace {

const HistoryRoute kRoute{"北京", "上海", "2011-01-20"};

std::size_t passesIn(const QString& path) {
  HistoryOpening opening = HistoryStore::openForReading(path);
  return opening.store ? opening.store->passes(kRoute, "", std::numeric_limits<std::int64_t>::min()).size() : 0;
}

TEST(CliHistory, ACommandSaysWhatItCouldNotWriteToALockedHistory) {
  if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  test::LocalServer site;
  site.server().Get(".*", [](const httplib::Request&, httplib::Response& res) {
    std::vector<demo::RemainingRow> rows(1);
    rows[0].trainNo = "K2";
    rows[0].seats = {"1", "0", "", "有", "无"};
    res.set_content(demo::remainingResultPage("t", rows, 1, 1, "/x?page="), "text/html; charset=gb2312");
  });
  site.start();
  QTemporaryDir dir;
  const QString history = dir.filePath(QStringLiteral("history.sqlite"));
  { HistoryStore::openForWriting(history, QDateTime::currentDateTime()); }

  const std::string lost =
      "corvaly-cli: history file " + history.toStdString() +
      ": 1 pass recorded at 2011-01-20 08:00:00 was not written and is lost: database is locked\n";
  struct Case {
    const char* what;
    std::string host;
    bool locked;
    int exitCode;
    std::size_t passesAfter;
  };
  const Case cases[] = {
      {"written", site.host(), false, 0, 1},
      {"locked", site.host(), true, 0, 1},
      // A failed fetch keeps its own status, and says the same.
      {"locked, the fetch failed", test::closedHost(), true, 1, 1},
      {"written after the lock", site.host(), false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString config = dir.filePath(QStringLiteral("corvaly.ini"));
    std::ofstream(config.toStdString()) << "remainingTicketHost=" << c.host
                                        << "\nconnectTimeoutSeconds=1\nhistoryFile=" << history.toStdString()
                                        << "\n";
    std::optional<test::HistoryLockHolder> lock;
    if (c.locked) {
      lock.emplace(history);
      ASSERT_TRUE(lock->holding());
    }
    const test::CliRun run =
        test::runCli({QStringLiteral("--config"), config, QStringLiteral("--now"),
                      QStringLiteral("2011-01-20 08:00:00"), QStringLiteral("yp"), QStringLiteral("北京"),
                      QStringLiteral("上海"), QStringLiteral("2011-01-20")});
    lock.reset();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err.find(lost) != std::string::npos, c.locked) << run.err;
    EXPECT_EQ(passesIn(history), c.passesAfter);
  }
}

}  // namespace
}  // namespace corvaly
