// SPDX-License-Identifier: GPL-3.0-or-later
// The history file on real files: what a sequence of passes keeps, pruning,
// a file that is damaged, not a database or newer, and a program killed in
// the middle of a pass.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <limits>

#include "history/history_store.h"
#include "history/seat_chart_data.h"

namespace corvaly {
namespace {

// The lowest possible time, passed as the "since" bound so that no row is too old to be returned.
constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::min();
const HistoryRoute kRoute{"北京", "上海", "2026-12-24"};
// Fixed, because the name given to a file set aside is built from this time and a test below
// spells that name out.
const QDateTime kNow = QDateTime(QDate(2026, 12, 14), QTime(9, 0));

// A train with its five classes' counts, no hits.
TrainSeats train(const std::string& number, std::vector<std::string> counts, int hitClass = -1) {
  // The class names pair with the counts by position, so a caller may give at most five counts; a
  // sixth would read past this array. The default hitClass of -1 equals no index and marks no
  // cell.
  static const char* const classes[] = {"硬座", "软座", "硬卧", "软卧", "站票"};
  TrainSeats t{number, {}};
  for (std::size_t i = 0; i < counts.size(); ++i)
    t.cells.push_back({classes[i], counts[i], static_cast<int>(i) == hitClass});
  return t;
}

// Times are whole minutes after kNow, in milliseconds: minute 2 is kNow + 120000. A failed fetch
// is given as an empty train list with succeeded false.
SeatPassRecord pass(std::int64_t minute, std::vector<TrainSeats> trains, bool succeeded = true) {
  return {kRoute, kNow.toMSecsSinceEpoch() + minute * 60000, succeeded, "watch", std::move(trains)};
}

// The message is handed over even when no store comes back, since a refused file is told apart
// only by its text.
std::unique_ptr<HistoryStore> openStore(const QString& path, std::string* message = nullptr) {
  HistoryOpening opening = HistoryStore::openForWriting(path, kNow);
  if (message) *message = opening.message;
  return std::move(opening.store);
}

class HistoryFile : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  // Must stay below dir_, which it is built from. The corvaly folder does not exist yet, so
  // opening the store for writing has to create it.
  QString path_ = dir_.filePath(QStringLiteral("corvaly/history.sqlite"));
};

TEST_F(HistoryFile, KeepsOnlyChangedCountsAndOnePassRowEach) {
  auto store = openStore(path_);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->connection().number("PRAGMA user_version"), HistoryStore::kSchemaVersion);
  const std::vector<SeatPassRecord> passes = {
      pass(0, {train("G1", {"5", "--", "有", "--", "无"}), train("K2", {"无", "--", "1", "--", "--"})}),
      pass(1, {train("G1", {"5", "--", "有", "--", "无"}), train("K2", {"无", "--", "1", "--", "--"})}),  // unchanged
      pass(2, {train("G1", {"7", "--", "有", "--", "无"}), train("K2", {"无", "--", "1", "--", "--"})}),  // G1 硬座 changed
      pass(3, {train("K2", {"无", "--", "2", "--", "--"})}),                                           // G1 missing
      pass(4, {}, false),                                                                               // fetch failed
      pass(5, {train("G1", {"7", "--", "有", "--", "无"}, 0)}),  // back, unchanged, but a hit
  };
  for (const SeatPassRecord& p : passes) store->writePass(p);

  // Six passes leave three rows here: 5 at minute 0, 7 at minute 2, and 7 again at minute 5,
  // because a changed hit mark counts as a change even when the number stays the same.
  const std::vector<KeptSeatCount> g1 = store->seatCounts(kRoute, "G1", "硬座", kAll);
  ASSERT_EQ(g1.size(), 3u);
  EXPECT_EQ(g1[0].count, "5");
  EXPECT_EQ(g1[1].count, "7");
  EXPECT_FALSE(g1[1].hit);
  EXPECT_EQ(g1[2].count, "7");
  EXPECT_TRUE(g1[2].hit);
  // An empty class means every class: five rows from the first pass, then the two later 硬座 rows.
  // K2 adds five and one more for 硬卧, which gives the 7 + 6 below, where the train is left empty
  // too.
  EXPECT_EQ(store->seatCounts(kRoute, "G1", "", kAll).size(), 5u + 2u);
  EXPECT_EQ(store->seatCounts(kRoute, "K2", "硬卧", kAll).size(), 2u);
  EXPECT_EQ(store->seatCounts(kRoute, "", "", kAll).size(), 7u + 6u);
  // Counting from minute 1 drops the row of minute 0 and leaves those of minutes 2 and 5.
  EXPECT_EQ(store->seatCounts(kRoute, "G1", "硬座", kNow.toMSecsSinceEpoch() + 60000).size(), 2u);
  EXPECT_TRUE(store->seatCounts({"北京", "广州", "2026-12-24"}, "G1", "", kAll).empty());

  const std::vector<PassSeen> seen = store->passes(kRoute, "G1", kAll);
  ASSERT_EQ(seen.size(), passes.size());
  // Pass rows are what tell "unchanged" from "not there": minute 1 wrote no counts yet lists G1,
  // minute 3 succeeded without it, and minute 4 failed.
  const bool listed[] = {true, true, true, false, false, true};
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].trainListed, listed[i]) << i;
  EXPECT_FALSE(seen[4].succeeded);

  // The chart: 硬座 in two runs around the gap, 有 above every count, 无
  // at zero, the classes sold nowhere left out, the hit marked.
  const SeatChart chart = buildSeatChart(seen, store->seatCounts(kRoute, "G1", "", kAll));
  ASSERT_EQ(chart.lines.size(), 3u);
  EXPECT_EQ(chart.lines[0].seatClass, "硬座");
  ASSERT_EQ(chart.lines[0].runs.size(), 2u);
  // Points come from the passes, not from the stored rows: minutes 0, 1 and 2 give 5, 5, 7, the
  // middle one carried over from minute 0. Minutes 3 and 4 break the line, and minute 5 starts the
  // second run.
  EXPECT_EQ(chart.lines[0].runs[0].size(), 3u);
  EXPECT_EQ(chart.lines[0].runs[0][1].value, 5);
  EXPECT_EQ(chart.lines[0].runs[0][2].value, 7);
  EXPECT_TRUE(chart.lines[0].runs[1][0].hit);
  EXPECT_FALSE(chart.lines[0].runs[0][2].hit);
  EXPECT_EQ(chart.lines[1].seatClass, "硬卧");
  EXPECT_GT(chart.lines[1].runs[0][0].value, 7);
  EXPECT_EQ(chart.lines[1].runs[0][0].value, chart.plentyLevel);
  EXPECT_EQ(chart.lines[2].runs[0][0].value, 0);  // 站票 无
}

// A pause in the passes far beyond their usual spacing is no "unchanged":
// the line breaks there.
TEST(SeatChartData, ALongPauseBetweenPassesIsAGap) {
  std::vector<PassSeen> passes;
  // Passes one minute apart, then 27 minutes of nothing between 3 and 30.
  for (int minute : {0, 1, 2, 3, 30, 31}) passes.push_back({minute * 60000LL, true, true});
  const std::vector<KeptSeatCount> counts = {{0, "G1", "硬座", "4", false}, {31 * 60000LL, "G1", "硬座", "6", false}};
  const SeatChart chart = buildSeatChart(passes, counts);
  ASSERT_EQ(chart.lines.size(), 1u);
  ASSERT_EQ(chart.lines[0].runs.size(), 2u);
  EXPECT_EQ(chart.lines[0].runs[0].size(), 4u);
  // The break splits the line but does not forget the count: minute 30 has no row of its own and
  // still shows the 4 of minute 0, before minute 31 brings 6.
  EXPECT_EQ(chart.lines[0].runs[1].front().text, "4");
  EXPECT_EQ(chart.lines[0].runs[1].back().text, "6");
}

TEST_F(HistoryFile, PostsKeepTheirFirstTimeAndPruningRemovesWhatIsOld) {
  auto store = openStore(path_);
  ASSERT_TRUE(store);
  const std::int64_t t0 = kNow.toMSecsSinceEpoch();
  const std::int64_t day = 24LL * 3600 * 1000;
  PostRecord post{"http://a/1", "58同城", t0, "G1", "北京南", "上海虹桥", "二等座", "1", "2026-12-24", "1小时"};
  store->writePosts({post});
  post.firstSeenMs = t0 + day;
  post.count = "2";
  store->writePosts({post});  // seen again: keeps the first
  store->writePosts({{"http://a/2", "火车网", t0 + 2 * day, "K2", "北京", "广州", "硬卧", "1", "2026-12-24", ""}});
  ASSERT_EQ(store->posts({}, {}, kAll).size(), 2u);
  EXPECT_EQ(store->posts({}, {}, kAll)[0].firstSeenMs, t0);
  EXPECT_EQ(store->posts({}, {}, kAll)[0].count, "1");
  EXPECT_EQ(store->posts({"北京南"}, {}, kAll).size(), 1u);
  EXPECT_EQ(store->posts({}, {}, t0 + day).size(), 1u);

  store->writePass({kRoute, t0, true, "watch", {train("G1", {"1", "--", "--", "--", "--"})}});
  store->writePass({{"北京", "广州", "2026-12-30"}, t0, true, "query", {train("G1", {"1", "--", "--", "--", "--"})}});
  store->writePass({kRoute, t0 + 2 * day, true, "watch", {train("G1", {"2", "--", "--", "--", "--"})}});
  store->writeAlert({t0, "watch", "command", "ok"});
  store->writeAlert({t0 + 2 * day, "watch", "channel phone (ntfy)", "status 500"});

  const PruneCounts removed = store->prune(t0 + day);
  EXPECT_EQ(removed.seatCounts, 2 * 5);
  EXPECT_EQ(removed.passes, 2);
  EXPECT_EQ(removed.posts, 1);
  EXPECT_EQ(removed.alerts, 1);
  EXPECT_EQ(store->passes(kRoute, "G1", kAll).size(), 1u);
  EXPECT_EQ(store->seatCounts(kRoute, "G1", "硬座", kAll).size(), 1u);
  EXPECT_EQ(store->connection().number("SELECT count(*) FROM routes"), 1);
  ASSERT_EQ(store->alerts(kAll).size(), 1u);
  EXPECT_EQ(store->alerts(kAll)[0].result, "status 500");
}

// A file we cannot read as ours: moved aside with a message naming both
// A file that cannot be moved aside keeps its write-ahead log: without it
// the file loses its latest commits.
TEST_F(HistoryFile, ALogStaysWithAFileThatCannotBeMoved) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QFile log(path_ + QStringLiteral("-wal"));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.close();
  EXPECT_TRUE(HistoryStore::setAside(path_, QDateTime(QDate(2026, 12, 14), QTime(9, 0))).isEmpty());
  EXPECT_EQ(QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files), QStringList{"history.sqlite-wal"});
}

// files and a new one started, or, when newer, left as it is.
TEST_F(HistoryFile, AFileNotADatabaseOrDamagedIsSetAsideAndANewerOneLeftAlone) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  const auto write = [&](const QByteArray& bytes) {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  };
  QByteArray damaged;
  {
    // The inner block closes the store before the file is read as plain bytes below.
    auto good = openStore(path_);
    good->writePass(pass(0, {train("G1", {"5", "--", "有", "--", "无"})}));
  }
  {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    damaged = file.readAll();
    // The header stays; the pages after it, the schema's among them, do not.
    for (qsizetype i = 100; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7);
  }
  const QByteArray notADatabase("timetable notes, not a database\n");
  for (const QByteArray& bytes : {notADatabase, damaged}) {
    // The clock stands still, so both rounds set their file aside under the same name; the folder
    // is emptied to keep the first round's copy out of the second.
    for (const QString& old : QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files))
      QFile::remove(QFileInfo(path_).absolutePath() + QLatin1Char('/') + old);
    write(bytes);
    std::string message;
    auto store = openStore(path_, &message);
    ASSERT_TRUE(store);
    const QString aside = path_ + QStringLiteral(".20261214-090000");
    EXPECT_NE(message.find(path_.toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find(aside.toStdString()), std::string::npos) << message;
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    store->writePass(pass(1, {train("G1", {"5", "--", "--", "--", "--"})}));
    EXPECT_EQ(store->passes(kRoute, "G1", kAll).size(), 1u);
  }

  {
    // The file here is the sound one started in the last round. Only its version number is raised,
    // and the store is closed again before the bytes are taken for comparison.
    auto store = openStore(path_);
    store->connection().exec("PRAGMA user_version = 99");
  }
  QFile file(path_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  std::string message;
  EXPECT_FALSE(openStore(path_, &message));
  EXPECT_NE(message.find("newer"), std::string::npos) << message;
  EXPECT_FALSE(HistoryStore::openForReading(path_).store);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  // The single match is the damaged file of the last round; refusing the newer file has added no
  // copy.
  EXPECT_EQ(QDir(QFileInfo(path_).absolutePath()).entryList({QStringLiteral("history.sqlite.2*")}, QDir::Files).size(), 1);
}

// The program killed while a pass is half written: the passes before it are
// whole, nothing of it is there, and the file is sound.
TEST_F(HistoryFile, AKillInTheMiddleOfAPassLosesOnlyThatPass) {
  { ASSERT_TRUE(openStore(path_)); }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = openStore(path_);
    for (int i = 0; i < 3; ++i) store->writePass(pass(i, {train("G1", {std::to_string(i), "--", "--", "--", "--"})}));
    // The fourth pass: begun, part of its rows in, then the end.
    SqlConnection& db = store->connection();
    db.exec("BEGIN IMMEDIATE");
    db.exec("UPDATE pass_runs SET entries = entries + 1, passes = passes || x'020201' WHERE route_id = 1");
    db.exec("UPDATE seat_runs SET entries = entries + 1, counts = counts || x'0212' WHERE route_id = 1");
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto store = openStore(path_);
  ASSERT_TRUE(store);
  SqlStatement check(store->connection(), "PRAGMA integrity_check");
  ASSERT_TRUE(check.step());
  EXPECT_EQ(check.text(0), "ok");
  EXPECT_EQ(store->passes(kRoute, "G1", kAll).size(), 3u);
  const std::vector<KeptSeatCount> kept = store->seatCounts(kRoute, "G1", "硬座", kAll);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept.back().count, "2");
}

// What the page wrote comes back as it was: the words, the numbers, and
// the texts that only look like numbers; and passes whose clock went back
// come out in time order.
TEST_F(HistoryFile, CountsComeBackAsThePageWroteThem) {
  auto store = openStore(path_);
  ASSERT_TRUE(store);
  const std::vector<std::string> counts = {"0",  "7",  "499", "05", "00", "候补", "*", "", "--", "有", "无",
                                           "999999999999999999", "9999999999999999999", " 5", "-3"};
  for (std::size_t i = 0; i < counts.size(); ++i)
    store->writePass(pass(static_cast<std::int64_t>(i), {train("G1", {counts[i]})}));
  const std::vector<KeptSeatCount> kept = store->seatCounts(kRoute, "G1", "硬座", kAll);
  ASSERT_EQ(kept.size(), counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(kept[i].count, counts[i]) << i;

  store->writePass(pass(-10, {train("G1", {"3"})}));
  const std::vector<PassSeen> seen = store->passes(kRoute, "G1", kAll);
  ASSERT_EQ(seen.size(), counts.size() + 1);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(),
                             [](const PassSeen& a, const PassSeen& b) { return a.timeMs < b.timeMs; }));
  EXPECT_EQ(store->seatCounts(kRoute, "G1", "硬座", kAll).front().count, "3");
}

// The cut falls inside a second, inside a run of passes and of counts, and
// between a route's passes and another route's: what is before its second
// goes, the rest stays, and a route left without a pass goes with it.
TEST_F(HistoryFile, PruningRemovesExactlyTheRowsBeforeTheCut) {
  auto store = openStore(path_);
  ASSERT_TRUE(store);
  const std::int64_t cut = kNow.toMSecsSinceEpoch() + 100 * 60000;  // the second passes are cut at
  for (int minute = 0; minute <= 150; ++minute)
    store->writePass(pass(minute, {train("G1", {std::to_string(minute), "有"})}));
  const HistoryRoute other{"北京", "广州", "2026-12-30"};
  store->writePass({other, cut - 1000, true, "query", {train("K2", {"1", "2", "3", "4", "5"})}});
  store->writePass({other, cut - 1000, true, "query", {train("K2", {"1", "2", "3", "4", "6"})}});
  const std::int64_t t0 = kNow.toMSecsSinceEpoch();
  for (const std::int64_t at : {t0, cut - 1000, cut, cut + 999}) {
    store->writePosts({{"http://a/" + std::to_string(at), "58同城", at, "G1", "北京", "上海", "硬座", "1", "2026-12-24", ""}});
    store->writeAlert({at, "watch", "command", "ok"});
  }

  const PruneCounts removed = store->prune(cut + 500);
  EXPECT_EQ(removed.passes, 100 + 2);
  EXPECT_EQ(removed.seatCounts, 100 + 1 + 5 + 1);  // G1 硬座 a minute, 软座 once; K2's five, then one changed
  EXPECT_EQ(removed.posts, 2);
  EXPECT_EQ(removed.alerts, 2);

  const std::vector<PassSeen> passes = store->passes(kRoute, "G1", kAll);
  ASSERT_EQ(passes.size(), 51u);
  EXPECT_EQ(passes.front().timeMs, cut);
  const std::vector<KeptSeatCount> counts = store->seatCounts(kRoute, "G1", "", kAll);
  ASSERT_EQ(counts.size(), 51u);
  EXPECT_EQ(counts.front().timeMs, cut);
  EXPECT_EQ(counts.front().count, "100");
  EXPECT_TRUE(store->passes(other, "K2", kAll).empty());
  EXPECT_EQ(store->connection().number("SELECT count(*) FROM routes"), 1);
  ASSERT_EQ(store->posts({}, {}, kAll).size(), 2u);
  EXPECT_EQ(store->posts({}, {}, kAll).front().firstSeenMs, cut);
  EXPECT_EQ(store->alerts(kAll).size(), 2u);
  const HistoryStats stats = store->stats();
  EXPECT_EQ(stats.passes, 51);
  EXPECT_EQ(stats.seatCounts, 51);
  EXPECT_EQ(store->prune(cut + 500).passes, 0);
}

}  // namespace
}  // namespace corvaly
