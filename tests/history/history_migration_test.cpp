// SPDX-License-Identifier: GPL-3.0-or-later
// A history file of the previous schema, made with that schema's own
// statements, brought up to date: the commands print the same lines after
// as before, a migration killed on the way leaves the file whole in one
// schema or the other, and the new file holds every row.

#include "history/history_migration.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "history/history_store.h"
#include "support/cli_run.h"
#include "support/process_start.h"

namespace corvaly {
namespace {

constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::min();
const std::int64_t kT0 = QDateTime(QDate(2026, 12, 14), QTime(9, 0)).toMSecsSinceEpoch();

struct OldPass {
  std::int64_t route, timeMs;
  bool succeeded;
  std::string source, trainsJson;
};
struct OldSeat {
  std::int64_t route;
  std::string train, seatClass;
  std::int64_t timeMs;
  std::string count;
  bool hit;
};
struct OldFile {
  std::vector<OldPass> passes;
  std::vector<OldSeat> seats;
  std::vector<PostRecord> posts;
  std::vector<AlertRecord> alerts;
};

const HistoryRoute kRoutes[] = {{"北京", "上海", "2026-12-24"}, {"北京", "广州", "2026-12-30"}};

// Two passes in one second, a failed one, counts the page wrote oddly, hits,
// and a train watched long enough to fill several runs.
OldFile smallFile() {
  OldFile f;
  f.passes = {{1, kT0 + 250, true, "watch", "[\"G1\",\"K2\"]"},
              {1, kT0 + 750, true, "query", "[\"G1\",\"K2\"]"},
              {1, kT0 + 60000, false, "watch", "[]"},
              {1, kT0 + 120000, true, "watch", "[\"K2\"]"}};
  f.seats = {{1, "G1", "硬座", kT0 + 250, "5", false},  {1, "G1", "硬座", kT0 + 750, "候补", true},
             {1, "G1", "硬卧", kT0 + 250, "有", false}, {1, "G1", "站票", kT0 + 250, "--", false},
             {1, "K2", "硬座", kT0 + 250, "无", false}, {1, "K2", "硬座", kT0 + 120000, "12", true},
             {1, "K2", "软卧", kT0 + 250, "", false},   {1, "K2", "软卧", kT0 + 120000, "05", false}};
  for (int minute = 0; minute < 150; ++minute) {
    const std::int64_t at = kT0 + 30000 + minute * 60000LL;
    f.passes.push_back({2, at, true, "watch", "[\"D5\",\"Z9\"]"});
    f.seats.push_back({2, "D5", "软座", at, std::to_string(1234567 + minute), minute % 50 == 0});
    if (minute % 3 == 0) f.seats.push_back({2, "Z9", "硬卧", at, minute % 2 ? "有" : "无", false});
  }
  f.posts = {
      {"http://a/1", "58同城", kT0 + 1500, "G1", "北京南", "上海虹桥", "二等座", "1", "2026-12-24", "1小时"},
      {"http://a/2", "火车网", kT0 + 86400999, "K2", "北京", "广州", "硬卧", "2", "2026-12-30", ""}};
  f.alerts = {{kT0 + 250, "watch", "command", "ok"},
              {kT0 + 120999, "watch", "channel phone (ntfy)", "status 500"}};
  return f;
}

// The file as the previous writer left it: its tables from the step that
// made them, its rows put in with the statements it wrote them with.
void writeOldFile(const QString& path, const OldFile& f) {
  SqlConnection db(QFile::encodeName(path).toStdString(), true, 1000);
  db.exec("PRAGMA journal_mode=WAL");
  migrateHistory(db, 1, {});
  SqlTransaction transaction(db);
  SqlStatement route(db, "INSERT INTO routes(id, from_station, to_station, travel_date) VALUES(?, ?, ?, ?)");
  for (std::int64_t r = 0; r < 2; ++r)
    route.bind(1, r + 1).bind(2, kRoutes[r].from).bind(3, kRoutes[r].to).bind(4, kRoutes[r].date).run();
  SqlStatement pass(db,
                    "INSERT INTO passes(route_id, time, succeeded, source, trains) VALUES(?, ?, ?, ?, ?)");
  for (const OldPass& p : f.passes)
    pass.bind(1, p.route)
        .bind(2, p.timeMs)
        .bind(3, p.succeeded ? 1 : 0)
        .bind(4, p.source)
        .bind(5, p.trainsJson)
        .run();
  SqlStatement seat(db,
                    "INSERT OR REPLACE INTO seat_counts(route_id, train, seat_class, time, count, hit)"
                    " VALUES(?, ?, ?, ?, ?, ?)");
  for (const OldSeat& s : f.seats)
    seat.bind(1, s.route)
        .bind(2, s.train)
        .bind(3, s.seatClass)
        .bind(4, s.timeMs)
        .bind(5, s.count)
        .bind(6, s.hit ? 1 : 0)
        .run();
  SqlStatement post(
      db,
      "INSERT OR IGNORE INTO posts(address, board, first_seen, train, from_station, to_station, seat,"
      " count, depart_date, post_time) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const PostRecord& p : f.posts)
    post.bindBlob(1, p.foldedAddress)
        .bind(2, p.board)
        .bind(3, p.firstSeenMs)
        .bind(4, p.train)
        .bind(5, p.from)
        .bind(6, p.to)
        .bind(7, p.seat)
        .bind(8, p.count)
        .bind(9, p.departDate)
        .bind(10, p.postTime)
        .run();
  SqlStatement alert(db, "INSERT INTO alerts(time, kind, target, result) VALUES(?, ?, ?, ?)");
  for (const AlertRecord& a : f.alerts)
    alert.bind(1, a.timeMs).bind(2, a.kind).bind(3, a.target).bind(4, a.result).run();
  transaction.commit();
}

std::string timeText(std::int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// What the previous release printed for the file: its rows in the order
// its statements read them, a line each.
std::string seatLines(const OldFile& f, std::int64_t route, const std::string& train = "") {
  std::vector<OldSeat> rows;
  std::copy_if(f.seats.begin(), f.seats.end(), std::back_inserter(rows),
               [&](const OldSeat& s) { return s.route == route && (train.empty() || s.train == train); });
  std::sort(rows.begin(), rows.end(), [](const OldSeat& a, const OldSeat& b) {
    return std::tie(a.timeMs, a.train, a.seatClass) < std::tie(b.timeMs, b.train, b.seatClass);
  });
  const HistoryRoute& r = kRoutes[route - 1];
  std::string out;
  for (const OldSeat& s : rows)
    out += timeText(s.timeMs) + '\t' + r.date + '\t' + r.from + '\t' + r.to + '\t' + s.train + '\t' +
           s.seatClass + '\t' + s.count + '\t' + (s.hit ? "yes" : "no") + '\n';
  return out;
}

class HistoryMigration : public ::testing::Test {
 protected:
  QString settings() {
    const QString ini = dir_.filePath(QStringLiteral("corvaly.ini"));
    QFile file(ini);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("historyFile=" + QFile::encodeName(path_) + "\nhistoryDays=60\n");
    return ini;
  }
  test::CliRun cli(const QStringList& words) {
    return test::runCli(QStringList{QStringLiteral("--config"), settings(), QStringLiteral("history")} +
                        words);
  }

  QTemporaryDir dir_;
  QString path_ = dir_.filePath(QStringLiteral("history.sqlite"));
};

TEST_F(HistoryMigration, TheCommandsPrintTheSameLinesAfterAsBefore) {
  if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  const OldFile old = smallFile();
  writeOldFile(path_, old);

  const test::CliRun seats = cli({QStringLiteral("seats"), QStringLiteral("北京"), QStringLiteral("上海"),
                                  QStringLiteral("2026-12-24")});
  EXPECT_EQ(seats.exitCode, 0) << seats.err;
  EXPECT_EQ(seats.out, seatLines(old, 1));
  const test::CliRun longer =
      cli({QStringLiteral("seats"), QStringLiteral("北京"), QStringLiteral("广州"),
           QStringLiteral("2026-12-30"), QStringLiteral("--train"), QStringLiteral("D5")});
  EXPECT_EQ(longer.out, seatLines(old, 2, "D5"));
  const test::CliRun since =
      cli({QStringLiteral("seats"), QStringLiteral("北京"), QStringLiteral("上海"),
           QStringLiteral("2026-12-24"), QStringLiteral("--since"), QStringLiteral("2026-12-14 09:00:01")});
  EXPECT_EQ(since.out,
            "2026-12-14 09:02:00\t2026-12-24\t北京\t上海\tK2\t硬座\t12\tyes\n"
            "2026-12-14 09:02:00\t2026-12-24\t北京\t上海\tK2\t软卧\t05\tno\n");
  EXPECT_EQ(cli({QStringLiteral("posts")}).out,
            "2026-12-14 09:00:01\t58同城\tG1\t北京南\t上海虹桥\t二等座\t1\t2026-12-24\t1小时\thttp://a/1\n"
            "2026-12-15 09:00:00\t火车网\tK2\t北京\t广州\t硬卧\t2\t2026-12-30\t\thttp://a/2\n");
  EXPECT_EQ(cli({QStringLiteral("alerts")}).out,
            "2026-12-14 09:00:00\twatch\tcommand\tok\n"
            "2026-12-14 09:02:00\twatch\tchannel phone (ntfy)\tstatus 500\n");

  // The file is of the new schema now; the passes keep their order, their
  // success and the trains they listed.
  auto store = HistoryStore::openForReading(path_).store;
  ASSERT_TRUE(store);
  EXPECT_EQ(store->connection().number("PRAGMA user_version"), HistoryStore::kSchemaVersion);
  const std::vector<PassSeen> g1 = store->passes(kRoutes[0], "G1", kAll);
  ASSERT_EQ(g1.size(), 4u);
  const bool listed[] = {true, true, false, false};
  for (std::size_t i = 0; i < g1.size(); ++i) {
    EXPECT_EQ(g1[i].timeMs / 1000, old.passes[i].timeMs / 1000) << i;
    EXPECT_EQ(g1[i].succeeded, old.passes[i].succeeded) << i;
    EXPECT_EQ(g1[i].trainListed, listed[i]) << i;
  }
  EXPECT_LT(g1[0].timeMs, g1[1].timeMs);  // two passes in one second keep their order
  EXPECT_EQ(store->passes(kRoutes[1], "Z9", kAll).size(), 150u);
  const HistoryStats stats = store->stats();
  EXPECT_EQ(stats.seatCounts, static_cast<std::int64_t>(old.seats.size()));
  EXPECT_EQ(stats.passes, static_cast<std::int64_t>(old.passes.size()));
}

// A file big enough to take a while, its migration's process killed as it
// tells of its progress and after: the file opens as the old schema with
// every old row or as the new one with every row, and a later start
// finishes what is left.
TEST_F(HistoryMigration, AMigrationKilledOnTheWayLeavesOneSchemaOrTheOther) {
  const char* const kClasses[] = {"硬座", "软座", "硬卧", "软卧", "站票"};
  OldFile big;
  for (int p = 0; p < 12000; ++p) {
    const std::int64_t at = kT0 + p * 60000LL;
    big.passes.push_back({1 + p % 2, at, true, "watch", "[\"G1\",\"G2\",\"G3\",\"G4\"]"});
    for (int j = 0; j < 19; ++j)
      big.seats.push_back({1 + p % 2, "G" + std::to_string(1 + j % 4), kClasses[j / 4], at,
                           std::to_string((p + j) % 300), false});
  }
  const QString original = dir_.filePath(QStringLiteral("old.sqlite"));
  writeOldFile(original, big);
  {
    SqlConnection db(QFile::encodeName(original).toStdString(), false, 1000);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  const std::int64_t seatRows = SqlConnection(QFile::encodeName(original).toStdString(), false, 1000)
                                    .number("SELECT count(*) FROM seat_counts");
  const std::int64_t passRows = static_cast<std::int64_t>(big.passes.size());

  // The command that opens it tells how far it is, a tenth at a time.
  if (!test::kProgramsCannotStart) {
    ASSERT_TRUE(QFile::copy(original, path_));
    const test::CliRun run = cli({QStringLiteral("alerts")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const int percent : {10, 50, 100})
      EXPECT_NE(run.err.find("brought up to schema 2, " + std::to_string(percent) + "% done"), std::string::npos)
          << run.err;
  }

  // Killed once it told this share; past 100, that many 10 ms steps after
  // it told all: while the old tables go, the move commits, the file is
  // compacted, or after.
  for (const int at : {10, 50, 90, 100, 102, 103, 104, 105, 106, 107, 108, 110, 120}) {
    SCOPED_TRACE(at);
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
      QFile::remove(path_ + suffix);
    ASSERT_TRUE(QFile::copy(original, path_));
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(told[0]);
      HistoryStore::openForWriting(path_, QDateTime::fromMSecsSinceEpoch(kT0), [&](int percent) {
        const char byte = static_cast<char>(percent);
        (void)!write(told[1], &byte, 1);
      });
      _exit(0);
    }
    close(told[1]);
    char percent = 0;
    while (percent < std::min(at, 100) && read(told[0], &percent, 1) == 1) {
    }
    if (at > 100) usleep(10000 * (at - 100));
    kill(child, SIGKILL);
    close(told[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    {
      SqlConnection db(QFile::encodeName(path_).toStdString(), false, 1000);
      SqlStatement check(db, "PRAGMA integrity_check");
      ASSERT_TRUE(check.step());
      EXPECT_EQ(check.text(0), "ok");
      const std::int64_t version = db.number("PRAGMA user_version");
      const std::int64_t oldTables =
          db.number("SELECT count(*) FROM sqlite_master WHERE name IN ('seat_counts', 'passes')");
      const std::int64_t newTables =
          db.number("SELECT count(*) FROM sqlite_master WHERE name IN ('seat_runs', 'pass_runs', 'trains')");
      if (version == 1) {
        EXPECT_EQ(oldTables, 2);
        EXPECT_EQ(newTables, 0);
        EXPECT_EQ(db.number("SELECT count(*) FROM seat_counts"), seatRows);
        EXPECT_EQ(db.number("SELECT count(*) FROM passes"), passRows);
      } else {
        EXPECT_EQ(version, 2);
        EXPECT_EQ(oldTables, 0);
        EXPECT_EQ(newTables, 3);
      }
    }
    auto store = HistoryStore::openForWriting(path_, QDateTime::fromMSecsSinceEpoch(kT0)).store;
    ASSERT_TRUE(store);
    EXPECT_LT(HistoryStore::fileBytes(path_) * 3, QFileInfo(original).size());
    const HistoryStats stats = store->stats();
    EXPECT_EQ(stats.seatCounts, seatRows);
    EXPECT_EQ(stats.passes, passRows);
    const std::vector<KeptSeatCount> g2 = store->seatCounts(kRoutes[1], "G2", "软座", kAll);
    ASSERT_FALSE(g2.empty());
    EXPECT_EQ(g2.back().count, std::to_string((11999 + 5) % 300));
  }
}

}  // namespace
}  // namespace corvaly
