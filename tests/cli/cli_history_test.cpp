// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly-cli and its history file: one that another program keeps locked
// (the command waits a little, then says on stderr what it could not write,
// and its exit status says it too), and the posts it lists by station.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <limits>
#include <sstream>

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

// A board's search for 北京 to 上海 lists the posts of every station of the
// two cities: `history posts` asked for the cities finds them all, asked
// for one station only its own, and a text no station bears only itself.
TEST(CliHistory, PostsOfACityTakeInItsStations) {
  if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  QTemporaryDir dir;
  const QString history = dir.filePath(QStringLiteral("history.sqlite"));
  {
    HistoryOpening opening = HistoryStore::openForWriting(history, QDateTime::currentDateTime());
    ASSERT_TRUE(opening.store);
    std::vector<PostRecord> posts;
    const std::pair<const char*, const char*> routes[] = {
        {"北京", "上海"}, {"北京南", "上海虹桥"}, {"北京西", "上海"}, {"北京南", "广州"}, {"北", "上海"}};
    for (const auto& [from, to] : routes)
      posts.push_back({std::string("http://a/") + from + to, "58同城", 1000 * static_cast<std::int64_t>(posts.size()),
                       std::string("T") + std::to_string(posts.size()), from, to, "二等座", "1", "2011-01-20", ""});
    opening.store->writePosts(posts);
  }
  const QString config = dir.filePath(QStringLiteral("corvaly.ini"));
  std::ofstream(config.toStdString()) << "historyFile=" << history.toStdString() << "\n";
  struct Case {
    QStringList filter;
    std::string trains;  // each post's train, in the order listed
  };
  const Case cases[] = {
      {{"--from", "北京", "--to", "上海"}, "T0 T1 T2"},
      {{"--from", "北京"}, "T0 T1 T2 T3"},
      {{"--to", "上海虹桥"}, "T1"},
      {{"--from", "北京南"}, "T1 T3"},
      {{"--from", "北"}, "T4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.join(QLatin1Char(' ')).toStdString());
    const test::CliRun run = test::runCli(QStringList{QStringLiteral("--config"), config, QStringLiteral("history"),
                                                      QStringLiteral("posts")} +
                                          c.filter);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string trains;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string field;
      for (int i = 0; i < 3; ++i) std::getline(fields, field, '\t');
      trains += (trains.empty() ? "" : " ") + field;
    }
    EXPECT_EQ(trains, c.trains);
  }
}

}  // namespace
}  // namespace corvaly
