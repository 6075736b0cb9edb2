// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_store.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "history/history_migration.h"
#include "history/history_names.h"
#include "history/history_packing.h"

#include "history/private_file.h"

namespace corvaly {

namespace {

// Keeps the history in an SQLite file: opens it, bringing an older schema up to date, writes
// passes, posts and alerts, prunes old rows and reads them back. Counts and passes are stored as
// runs, blobs of up to kRunLength entries, so writing one decodes the newest run and either
// extends it or starts the next. Pruning decodes runs, filters them and encodes them again. A pass
// is written before its counts, because they carry the time it was given. Writes are grouped in
// transactions, and the connection and the name tables are shared by the store's methods.
std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The schema is read here: a file that is not a database, or whose first
// pages do not hold together, fails now rather than at its first write.
std::int64_t readVersion(SqlConnection& db) {
  // SQLite reports 0 here for a file it has just created, so a new file counts as the oldest
  // schema.
  const std::int64_t version = db.number("PRAGMA user_version");
  db.number("SELECT count(*) FROM sqlite_master");
  return version;
}

std::string newerMessage(const QString& path, std::int64_t version) {
  return utf8(QStringLiteral("history file %1 was written by a newer Corvaly (schema %2, this one knows up to "
                             "%3): it is left alone and no history is kept; update Corvaly or set historyFile "
                             "to another file")
                  .arg(path)
                  .arg(version)
                  .arg(HistoryStore::kSchemaVersion));
}

}  // namespace

// The name tables are built on *db_, so db_ has to be initialised first; the order of the members
// in the class decides that, not the order written here.
HistoryStore::HistoryStore(QString path, std::unique_ptr<SqlConnection> db)
    : path_(std::move(path)), db_(std::move(db)), names_(std::make_unique<HistoryNames>(*db_)) {}

// Defined here, where HistoryNames is a complete type, as destroying a unique_ptr to it requires.
HistoryStore::~HistoryStore() = default;

// Returns the new path, or an empty string when the file could not be renamed. A name already
// taken gets -2, then -3 and so on after the stamp, so an earlier file set aside is not
// overwritten.
QString HistoryStore::setAside(const QString& path, const QDateTime& now) {
  const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = path + QLatin1Char('.') + stamp;
  for (int n = 2; QFileInfo::exists(aside); ++n) aside = path + QLatin1Char('.') + stamp + QLatin1Char('-') + QString::number(n);
  // The log holds the file's latest commits: it goes only where the file went.
  if (!QFile::rename(path, aside)) return {};
  // The log belongs to the damaged file; the shared-memory index is rebuilt.
  if (QFileInfo::exists(path + QStringLiteral("-wal"))) QFile::rename(path + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
  QFile::remove(path + QStringLiteral("-shm"));
  return aside;
}

// A missing file has size 0 in QFileInfo, so the sum also holds when there is no log.
std::int64_t HistoryStore::fileBytes(const QString& path) {
  return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

std::string HistoryStore::migrationMessage(const QString& path, int percent) {
  return utf8(QStringLiteral("history file %1: brought up to schema %2, %3% done")
                  .arg(path)
                  .arg(kSchemaVersion)
                  .arg(percent));
}

// Makes at most two attempts, the second only after a damaged file was moved aside. The result can
// hold both a store and a message: the new file is open and the message tells where the old one
// went. Without a store, the message says why.
HistoryOpening HistoryStore::openForWriting(const QString& path, const QDateTime& now,
                                            const MigrationProgress& progress) {
  HistoryOpening opening;
  makePrivateFile(path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      auto db = std::make_unique<SqlConnection>(localPath(path), true, kBusyTimeoutMs);
      const std::int64_t version = readVersion(*db);
      // Checked before the journal mode is set or anything is migrated, so a newer file is left as
      // it was.
      if (version > kSchemaVersion) {
        opening.message = newerMessage(path, version);
        return opening;
      }
      db->exec("PRAGMA journal_mode=WAL");
      // In WAL mode a commit survives the program's end at once and the
      // system's crash from the next checkpoint on.
      db->exec("PRAGMA synchronous=NORMAL");
      // A new file, at version 0, takes this path too, so the migration has to come before the
      // store is built on the connection.
      if (version < kSchemaVersion) migrateHistory(*db, kSchemaVersion, progress);
      compactWhenMostlyFree(*db);
      opening.store.reset(new HistoryStore(path, std::move(db)));
      return opening;
    } catch (const SqlError& e) {
      // The connection was local to the try block and is closed by now, so the file is renamed
      // with no handle of ours on it. Only the first attempt may move a file; damage found on the
      // second is reported as a plain failure.
      if (e.damaged() && attempt == 0 && QFileInfo::exists(path)) {
        const QString aside = setAside(path, now);
        if (aside.isEmpty()) {
          opening.message =
              utf8(QStringLiteral("history file %1 is not a database or is damaged (%2) and cannot be "
                                  "moved aside: check the folder's permissions; no history is kept")
                       .arg(path, QString::fromStdString(e.what())));
          return opening;
        }
        opening.message = utf8(QStringLiteral("history file %1 is not a database or is damaged (%2): moved to "
                                              "%3, a new one is started")
                                   .arg(path, QString::fromStdString(e.what()), aside));
        continue;
      }
      // A lock or a full disk can pass without anyone touching the history file, so the caller is
      // told that another try may work.
      opening.tryLater = e.busy() || e.code() == SQLITE_FULL;
      const std::string failure =
          utf8(QStringLiteral("history file %1 cannot be opened: %2").arg(path, QString::fromStdString(e.what())));
      // On the second attempt the message already says where the damaged file went; that news is
      // kept and the new failure added after it.
      opening.message = opening.message.empty() ? failure : opening.message + "; " + failure;
      return opening;
    }
  }
  return opening;
}

// Unlike opening for writing, this moves no file aside. A missing file, or one still at schema 0,
// gives neither a store nor a message: there is simply nothing to read yet.
HistoryOpening HistoryStore::openForReading(const QString& path, const MigrationProgress& progress) {
  HistoryOpening opening;
  if (!QFileInfo::exists(path)) return opening;
  try {
    auto db = std::make_unique<SqlConnection>(localPath(path), false, kBusyTimeoutMs);
    std::int64_t version = readVersion(*db);
    // A file of an older schema holds rows to read: it is brought up to
    // date now rather than at the next writer's start. Schema 0 is a file
    // just being made, with nothing in it yet.
    if (version > 0 && version < kSchemaVersion) {
      migrateHistory(*db, kSchemaVersion, progress);
      compactWhenMostlyFree(*db);
      // Read again because the tests below must judge the file as the migration left it, not by
      // the number read before.
      version = readVersion(*db);
    }
    if (version > kSchemaVersion) {
      opening.message = newerMessage(path, version);
    } else if (version == kSchemaVersion) {
      opening.store.reset(new HistoryStore(path, std::move(db)));
    }
  } catch (const SqlError& e) {
    opening.tryLater = e.busy();
    opening.message = utf8(QStringLiteral("history file %1 cannot be read: %2").arg(path, QString::fromStdString(e.what())));
  }
  return opening;
}

// Returns the route's id, or -1 when it is not there and `create` is false. The id is always
// selected, as an ignored insert does not give the existing row's id.
std::int64_t HistoryStore::routeId(const HistoryRoute& route, bool create) {
  if (create) {
    SqlStatement insert(*db_, "INSERT OR IGNORE INTO routes(from_station, to_station, travel_date) VALUES(?, ?, ?)");
    insert.bind(1, route.from).bind(2, route.to).bind(3, route.date).run();
  }
  SqlStatement select(*db_, "SELECT id FROM routes WHERE from_station = ? AND to_station = ? AND travel_date = ?");
  select.bind(1, route.from).bind(2, route.to).bind(3, route.date);
  return select.step() ? select.number(0) : -1;
}

// Writes the pass and its counts in one transaction. A count is kept only when it differs from the
// last one kept for that train and class, or when it is a hit. Plain counts of 5, 5, 3 leave
// entries for 5 and 3; a hit on an unchanged 3 adds another entry.
void HistoryStore::writePass(const SeatPassRecord& pass) {
  SqlTransaction transaction(*db_);
  const std::int64_t route = routeId(pass.route, true);
  std::vector<std::int64_t> trains;
  // The ids stand at the same indexes as pass.trains; the loop below relies on that.
  for (const TrainSeats& train : pass.trains) trains.push_back(names_->train(train.train, true));
  // This comes before the counts, since each entry must carry the second and place the pass was
  // given.
  const RunTime time = appendPass(route, secondOf(pass.timeMs), names_->text(pass.source, true), pass.succeeded,
                                  names_->trainList(packIds(trains), true));
  SqlStatement last(*db_,
                    "SELECT run, entries, counts FROM seat_runs WHERE route_id = ? AND train_id = ? AND class_id = ?"
                    " ORDER BY run DESC LIMIT 1");
  SqlStatement extend(*db_,
                      "UPDATE seat_runs SET entries = ?5, counts = ?6"
                      " WHERE route_id = ?1 AND train_id = ?2 AND class_id = ?3 AND run = ?4");
  SqlStatement start(*db_,
                     "INSERT INTO seat_runs(route_id, train_id, class_id, run, entries, counts) VALUES(?, ?, ?, ?, 1, ?)");
  std::set<std::int64_t> done;  // a train the page lists twice counts once
  for (std::size_t t = 0; t < pass.trains.size(); ++t) {
    // The first listing's cells are the ones used. The packed list above still holds the id twice,
    // which does no harm to a lookup in it.
    if (!done.insert(trains[t]).second) continue;
    for (const SeatCell& cell : pass.trains[t].cells) {
      const std::int64_t seatClass = names_->seatClass(cell.seatClass, true);
      const SeatRunEntry entry{time, names_->countCode(cell.count), cell.hit};
      last.bind(1, route).bind(2, trains[t]).bind(3, seatClass);
      const bool found = last.step();
      // With no run yet, -1 makes the first run number 0 in the insert below.
      const std::int64_t run = found ? last.number(0) : -1, entries = found ? last.number(1) : 0;
      std::string counts = found ? last.text(2) : std::string();
      // The statement is bound again for the next cell, and SQLite refuses a bind on one still
      // standing on a row. The columns are therefore copied out first.
      last.reset();
      const std::vector<SeatRunEntry> kept = readSeatRun(counts);
      if (!kept.empty() && kept.back().code == entry.code && !entry.hit) continue;
      // A full run, or one whose blob yields no entry to step from, is left as it is and the next
      // run number is started.
      if (found && entries < kRunLength && !kept.empty()) {
        appendSeatRunEntry(counts, kept.back().time.second, entry);
        extend.bind(1, route).bind(2, trains[t]).bind(3, seatClass).bind(4, run).bind(5, entries + 1).bindBlob(6, counts).run();
      } else {
        std::string fresh;
        appendSeatRunEntry(fresh, 0, entry);
        start.bind(1, route).bind(2, trains[t]).bind(3, seatClass).bind(4, run + 1).bindBlob(5, fresh).run();
      }
    }
  }
  transaction.commit();
}

// Adds the pass to the route's newest run, or starts a run when there is none or it is full. It
// opens no transaction of its own: it works inside writePass's, and returns the time that the
// counts of the pass share.
RunTime HistoryStore::appendPass(std::int64_t route, std::int64_t second, std::int64_t source, bool succeeded,
                                 std::int64_t trainList) {
  SqlStatement last(*db_,
                    "SELECT run, entries, passes FROM pass_runs WHERE route_id = ? ORDER BY run DESC LIMIT 1");
  last.bind(1, route);
  const bool found = last.step();
  std::string passes = found ? last.text(2) : std::string();
  // Read even when the run is full, because the new pass's place in its second follows from the
  // last entry. If that entry has seq 1 in the same second, the new pass gets seq 2, though it
  // opens a new run.
  const std::vector<PassRunEntry> kept = readPassRun(passes);
  // A second pass in the same second comes after the first.
  const RunTime time{second, !kept.empty() && kept.back().time.second == second ? kept.back().time.seq + 1 : 0};
  const PassRunEntry entry{time, source, succeeded, trainList};
  if (found && last.number(1) < kRunLength && !kept.empty()) {
    appendPassRunEntry(passes, kept.back().time.second, entry);
    // The bounds are widened by min and max, not set to the newest second, because a clock set
    // back can bring an earlier one. A run spanning 100 to 200 that gets a pass at 90 then spans
    // 90 to 200. Pruning and reading pick runs by these bounds.
    SqlStatement extend(*db_,
                        "UPDATE pass_runs SET entries = entries + 1, earliest = min(earliest, ?3),"
                        " latest = max(latest, ?3), passes = ?4 WHERE route_id = ?1 AND run = ?2");
    extend.bind(1, route).bind(2, last.number(0)).bind(3, second).bindBlob(4, passes).run();
    return time;
  }
  // The string still holds the full run's bytes, which must not be carried into the new one.
  passes.clear();
  appendPassRunEntry(passes, 0, entry);
  SqlStatement start(*db_,
                     "INSERT INTO pass_runs(route_id, run, entries, earliest, latest, passes) VALUES(?1, ?2, 1, ?3, ?3, ?4)");
  start.bind(1, route).bind(2, found ? last.number(0) + 1 : 0).bind(3, second).bindBlob(4, passes).run();
  return time;
}

// The address is the key: a post already kept is ignored, so its row and first_seen stay those of
// the first time. The address is bound as a blob because it is GBK bytes, not UTF-8 text.
void HistoryStore::writePosts(const std::vector<PostRecord>& posts) {
  SqlTransaction transaction(*db_);
  SqlStatement insert(*db_,
                      "INSERT OR IGNORE INTO posts(address, board, first_seen, train, from_station, to_station, seat,"
                      " count, depart_date, post_time) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const PostRecord& p : posts)
    insert.bindBlob(1, p.foldedAddress)
        .bind(2, p.board)
        .bind(3, secondOf(p.firstSeenMs))
        .bind(4, p.train)
        .bind(5, p.from)
        .bind(6, p.to)
        .bind(7, p.seat)
        .bind(8, p.count)
        .bind(9, p.departDate)
        .bind(10, p.postTime)
        .run();
  transaction.commit();
}

// Alerts have no key of their own to clash on, so two alike in the same second are both kept.
void HistoryStore::writeAlert(const AlertRecord& alert) {
  SqlTransaction transaction(*db_);
  SqlStatement insert(*db_, "INSERT INTO alerts(time, kind, target, result) VALUES(?, ?, ?, ?)");
  insert.bind(1, secondOf(alert.timeMs)).bind(2, alert.kind).bind(3, alert.target).bind(4, alert.result).run();
  transaction.commit();
}

// A route's runs lose their entries before `before`; returns how many went.
std::int64_t HistoryStore::pruneRuns(std::int64_t route, std::int64_t before) {
  std::int64_t removed = 0;
  // The query has no time bound to select by, so each of the route's runs is decoded and its
  // entries tested.
  SqlStatement select(*db_, "SELECT train_id, class_id, run, counts FROM seat_runs WHERE route_id = ?");
  SqlStatement drop(*db_, "DELETE FROM seat_runs WHERE route_id = ?1 AND train_id = ?2 AND class_id = ?3 AND run = ?4");
  SqlStatement cut(*db_,
                   "UPDATE seat_runs SET entries = ?5, counts = ?6"
                   " WHERE route_id = ?1 AND train_id = ?2 AND class_id = ?3 AND run = ?4");
  struct Change {
    std::int64_t train, seatClass, run;
    std::vector<SeatRunEntry> left;
  };
  // Changes are gathered first and written after the select has ended, since altering a table
  // while a select walks it leaves open which rows the select still sees.
  std::vector<Change> changes;
  select.bind(1, route);
  while (select.step()) {
    const std::vector<SeatRunEntry> entries = readSeatRun(select.text(3));
    Change change{select.number(0), select.number(1), select.number(2), {}};
    // Each entry is tested, not just the leading ones, as a clock set back can put an old entry
    // behind a newer one.
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(change.left),
                 [before](const SeatRunEntry& e) { return e.time.second >= before; });
    if (change.left.size() == entries.size()) continue;
    removed += static_cast<std::int64_t>(entries.size() - change.left.size());
    changes.push_back(std::move(change));
  }
  for (const Change& c : changes) {
    // A run with nothing left loses its row. When a train's last run of a class goes, the next
    // pass finds no earlier count and keeps its own, changed or not.
    if (c.left.empty()) {
      drop.bind(1, route).bind(2, c.train).bind(3, c.seatClass).bind(4, c.run).run();
      continue;
    }
    std::string counts;
    // The remaining entries are encoded anew, because the first one's step may count from an entry
    // now gone. Seconds 100, 160 and 220 cut at 150 leave 160 and 220: 160 is written from 0, then
    // 220 as a step of 60.
    for (std::size_t i = 0; i < c.left.size(); ++i) appendSeatRunEntry(counts, i ? c.left[i - 1].time.second : 0, c.left[i]);
    cut.bind(1, route)
        .bind(2, c.train)
        .bind(3, c.seatClass)
        .bind(4, c.run)
        .bind(5, static_cast<std::int64_t>(c.left.size()))
        .bindBlob(6, counts)
        .run();
  }
  return removed;
}

// A route's runs of passes lose their entries before `before`; returns how many went.
std::int64_t HistoryStore::prunePassRuns(std::int64_t route, std::int64_t before) {
  std::int64_t removed = 0;
  struct Change {
    std::int64_t run;
    std::vector<PassRunEntry> left;
  };
  std::vector<Change> changes;
  // `earliest` lets runs wholly inside the kept time stay undecoded.
  SqlStatement select(*db_, "SELECT run, passes FROM pass_runs WHERE route_id = ? AND earliest < ?");
  select.bind(1, route).bind(2, before);
  while (select.step()) {
    const std::vector<PassRunEntry> entries = readPassRun(select.text(1));
    Change change{select.number(0), {}};
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(change.left),
                 [before](const PassRunEntry& e) { return e.time.second >= before; });
    removed += static_cast<std::int64_t>(entries.size() - change.left.size());
    changes.push_back(std::move(change));
  }
  SqlStatement drop(*db_, "DELETE FROM pass_runs WHERE route_id = ? AND run = ?");
  SqlStatement cut(*db_,
                   "UPDATE pass_runs SET entries = ?3, earliest = ?4, latest = ?5, passes = ?6"
                   " WHERE route_id = ?1 AND run = ?2");
  for (const Change& c : changes) {
    if (c.left.empty()) {
      drop.bind(1, route).bind(2, c.run).run();
      continue;
    }
    std::string passes;
    // The bounds are worked out over all the entries left: the first and last of them need not be
    // the earliest and latest after a clock was set back.
    std::int64_t earliest = c.left.front().time.second, latest = earliest;
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      appendPassRunEntry(passes, i ? c.left[i - 1].time.second : 0, c.left[i]);
      earliest = std::min(earliest, c.left[i].time.second);
      latest = std::max(latest, c.left[i].time.second);
    }
    cut.bind(1, route)
        .bind(2, c.run)
        .bind(3, static_cast<std::int64_t>(c.left.size()))
        .bind(4, earliest)
        .bind(5, latest)
        .bindBlob(6, passes)
        .run();
  }
  return removed;
}

// Removes what is older than the given time and returns how many entries and rows went, by kind.
// The order matters: passes are cut first, which shows the routes left without one, and only then
// can the lists of trains still in use be told. It is all one transaction, so readers do not see a
// half-pruned file.
PruneCounts HistoryStore::prune(std::int64_t beforeMs) {
  PruneCounts counts;
  // Rows of the second `beforeMs` falls in stay: whether they were before it is not kept.
  const std::int64_t before = secondOf(beforeMs);
  SqlTransaction transaction(*db_);
  // Reads a select to its end, so that the loops over the ids can delete from the same tables.
  const auto ids = [](SqlStatement& select) {
    std::vector<std::int64_t> found;
    while (select.step()) found.push_back(select.number(0));
    return found;
  };
  // A route's rows lie together: each route with old passes is cut at the
  // time, its passes and its counts run by run.
  SqlStatement oldRoutes(*db_, "SELECT DISTINCT route_id FROM pass_runs WHERE earliest < ?");
  oldRoutes.bind(1, before);
  // The two counts are entries, not rows, so a run that is only shortened adds what it lost.
  for (const std::int64_t route : ids(oldRoutes)) {
    counts.passes += prunePassRuns(route, before);
    counts.seatCounts += pruneRuns(route, before);
  }
  // A route no pass is left on goes, with any count still under it.
  SqlStatement bare(*db_, "SELECT id FROM routes WHERE NOT EXISTS (SELECT 1 FROM pass_runs WHERE route_id = routes.id)");
  // total() gives 0 for a route with no runs, where sum() would give NULL.
  SqlStatement runEntries(*db_, "SELECT total(entries) FROM seat_runs WHERE route_id = ?");
  SqlStatement dropRuns(*db_, "DELETE FROM seat_runs WHERE route_id = ?");
  SqlStatement dropRoute(*db_, "DELETE FROM routes WHERE id = ?");
  for (const std::int64_t route : ids(bare)) {
    runEntries.bind(1, route);
    counts.seatCounts += runEntries.step() ? runEntries.number(0) : 0;
    // Ends the read of seat_runs before the delete from it, and readies the statement for the next
    // route.
    runEntries.reset();
    dropRuns.bind(1, route).run();
    dropRoute.bind(1, route).run();
  }
  // The lists of trains no pass names any more.
  std::unordered_set<std::int64_t> used;
  // The list ids lie inside the blobs, out of SQL's reach, so the runs that are left are decoded
  // to collect them. Done before the cuts above, this would hold on to lists named only by removed
  // passes.
  SqlStatement runs(*db_, "SELECT passes FROM pass_runs");
  while (runs.step())
    for (const PassRunEntry& e : readPassRun(runs.text(0))) used.insert(e.trainList);
  SqlStatement lists(*db_, "SELECT id FROM train_lists");
  SqlStatement dropList(*db_, "DELETE FROM train_lists WHERE id = ?");
  for (const std::int64_t list : ids(lists))
    if (!used.contains(list)) dropList.bind(1, list).run();

  // sqlite3_changes64 tells of the connection's latest completed change, so it is read straight
  // after the delete, before any other statement runs.
  const auto remove = [&](const char* sql) {
    SqlStatement statement(*db_, sql);
    statement.bind(1, before).run();
    return static_cast<std::int64_t>(sqlite3_changes64(db_->handle()));
  };
  counts.posts = remove("DELETE FROM posts WHERE first_seen < ?");
  counts.alerts = remove("DELETE FROM alerts WHERE time < ?");
  transaction.commit();
  return counts;
}

// An empty train or class stands for any. The rows come by time, then train, then class; an
// unknown route or train gives none.
std::vector<KeptSeatCount> HistoryStore::seatCounts(const HistoryRoute& route, std::string_view train,
                                                    std::string_view seatClass, std::int64_t sinceMs) {
  std::vector<KeptSeatCount> rows;
  const std::int64_t id = routeId(route, false);
  if (id < 0) return rows;
  const std::int64_t trainId = train.empty() ? -1 : names_->train(train, false);
  // An unknown train must stop here: its negative id would turn off the filter in the query below
  // and bring back the counts of every train.
  if (!train.empty() && trainId < 0) return rows;
  const std::int64_t since = secondFrom(sinceMs);
  // The runs in key order; the trains' and classes' names joined to each
  // run, not looked up per count.
  SqlStatement select(*db_,
                      "SELECT t.name, c.name, r.counts FROM seat_runs r CROSS JOIN trains t CROSS JOIN seat_classes c"
                      " WHERE r.route_id = ?1 AND (?2 < 0 OR r.train_id = ?2) AND t.id = r.train_id"
                      " AND c.id = r.class_id AND (?3 = '' OR c.name = ?3)");
  // SQLite does not reorder tables joined by CROSS JOIN, so seat_runs stays the outer loop and the
  // names are fetched by id for each run.
  select.bind(1, id).bind(2, trainId).bind(3, seatClass);
  // Each (train, class) with its entries, oldest first as a rule; merged by
  // time and then the names' order. A train's counts of one class in one
  // second stay in the order they were kept.
  struct Group {
    std::string train, seatClass;
    std::vector<SeatRunEntry> entries;
    std::size_t next = 0;
  };
  std::vector<Group> groups;
  std::size_t total = 0;
  while (select.step()) {
    // Only the latest group is compared, which is enough as long as the runs of one train and
    // class come one after another.
    if (groups.empty() || groups.back().train != select.text(0) || groups.back().seatClass != select.text(1))
      groups.push_back({select.text(0), select.text(1), {}});
    for (const SeatRunEntry& e : readSeatRun(select.text(2)))
      if (e.time.second >= since) groups.back().entries.push_back(e);
  }
  // The merge takes the first group on a tie, so this order decides between trains and classes
  // counted at the same time.
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return std::tie(a.train, a.seatClass) < std::tie(b.train, b.seatClass);
  });
  for (Group& g : groups) {
    // A clock set back leaves a run out of time order.
    const auto earlier = [](const SeatRunEntry& a, const SeatRunEntry& b) { return a.time < b.time; };
    if (!std::is_sorted(g.entries.begin(), g.entries.end(), earlier))
      std::stable_sort(g.entries.begin(), g.entries.end(), earlier);
    total += g.entries.size();
  }
  rows.reserve(total);
  // The groups are few (a train's classes, or a route's trains' classes):
  // the next entry is the earliest head, the first group on a tie.
  for (;;) {
    // With A holding times 10 and 30 and B holding 10 and 20, the rows come out as A10, B10, B20,
    // A30. A group whose entries are used up is passed over, and the loop ends when no group has
    // any left.
    Group* earliest = nullptr;
    for (Group& g : groups)
      if (g.next < g.entries.size() && (!earliest || g.entries[g.next].time < earliest->entries[earliest->next].time))
        earliest = &g;
    if (!earliest) break;
    const SeatRunEntry& e = earliest->entries[earliest->next++];
    // The place within the second comes back as milliseconds: second 5 with seq 2 reads as 5002.
    rows.push_back({e.time.ms(), earliest->train, earliest->seatClass, names_->countText(e.code), e.hit});
  }
  return rows;
}

// An unknown train does not empty the result as it does in seatCounts: the route's passes are
// still returned, each with trainListed false.
std::vector<PassSeen> HistoryStore::passes(const HistoryRoute& route, std::string_view train,
                                           std::int64_t sinceMs) {
  std::vector<PassSeen> rows;
  const std::int64_t id = routeId(route, false);
  if (id < 0) return rows;
  const std::int64_t trainId = names_->train(train, false);
  const std::int64_t since = secondFrom(sinceMs);
  // Most passes of a route list the same trains: each list is looked into once.
  std::unordered_map<std::int64_t, bool> listed;
  // `latest` only rules out runs that lie wholly before the time; a run that straddles it is
  // decoded and its older entries are skipped below.
  SqlStatement select(*db_, "SELECT passes FROM pass_runs WHERE route_id = ? AND latest >= ? ORDER BY run");
  select.bind(1, id).bind(2, since);
  // Remembers the previous pass's list, so that neighbours with the same one skip even the map.
  // Row ids are not negative here, so -1 makes the first pass look its list up.
  std::int64_t lastList = -1;
  bool lastListed = false;
  while (select.step()) {
    for (const PassRunEntry& e : readPassRun(select.text(0))) {
      if (e.time.second < since) continue;
      if (e.trainList != lastList) {
        // The list is unpacked only when its id is new to the map and the train is known;
        // otherwise the entry stays false or keeps its earlier answer.
        auto [at, added] = listed.try_emplace(e.trainList, false);
        if (added && trainId >= 0) {
          const std::vector<std::int64_t> trains = names_->trainsOfList(e.trainList);
          at->second = std::find(trains.begin(), trains.end(), trainId) != trains.end();
        }
        lastList = e.trainList;
        lastListed = at->second;
      }
      rows.push_back({e.time.ms(), e.succeeded, lastListed});
    }
  }
  // In the order they were kept, unless a clock set back put one out of time order.
  const auto earlier = [](const PassSeen& a, const PassSeen& b) { return a.timeMs < b.timeMs; };
  if (!std::is_sorted(rows.begin(), rows.end(), earlier)) std::stable_sort(rows.begin(), rows.end(), earlier);
  return rows;
}

// Returns the posts first seen since the given time, oldest first, with rowid ordering those of
// one second. Times come back as whole seconds in milliseconds.
std::vector<PostRecord> HistoryStore::posts(const PostStation& from, const PostStation& to, std::int64_t sinceMs) {
  std::vector<PostRecord> rows;
  // substr and length count characters: a city's name never matches half of one.
  SqlStatement select(*db_,
                      "SELECT address, board, first_seen, train, from_station, to_station, seat, count, depart_date,"
                      " post_time FROM posts WHERE first_seen >= ?1"
                      " AND (?2 = '' OR from_station = ?2 OR (?4 AND substr(from_station, 1, length(?2)) = ?2))"
                      " AND (?3 = '' OR to_station = ?3 OR (?5 AND substr(to_station, 1, length(?3)) = ?3))"
                      " ORDER BY first_seen, rowid");
  // The numbered placeholders let each name be bound once though the query uses it several times.
  // ?4 and ?5 switch the prefix match on for their own end of the journey only.
  select.bind(1, secondFrom(sinceMs))
      .bind(2, from.name)
      .bind(3, to.name)
      .bind(4, static_cast<std::int64_t>(from.withCityStations))
      .bind(5, static_cast<std::int64_t>(to.withCityStations));
  while (select.step())
    rows.push_back({select.text(0), select.text(1), select.number(2) * 1000, select.text(3), select.text(4),
                    select.text(5), select.text(6), select.text(7), select.text(8), select.text(9)});
  return rows;
}

// The id settles the order of alerts within one second, which the kept time cannot tell apart.
std::vector<AlertRecord> HistoryStore::alerts(std::int64_t sinceMs) {
  std::vector<AlertRecord> rows;
  SqlStatement select(*db_, "SELECT time, kind, target, result FROM alerts WHERE time >= ? ORDER BY time, id");
  select.bind(1, secondFrom(sinceMs));
  while (select.step()) rows.push_back({select.number(0) * 1000, select.text(1), select.text(2), select.text(3)});
  return rows;
}

// The addresses come back as the folded bytes they were stored with, so they compare directly with
// a new post's folded address. They are in no set order.
std::vector<std::string> HistoryStore::postAddresses(std::int64_t sinceMs) {
  std::vector<std::string> addresses;
  SqlStatement select(*db_, "SELECT address FROM posts WHERE first_seen >= ?");
  select.bind(1, secondFrom(sinceMs));
  while (select.step()) addresses.push_back(select.text(0));
  return addresses;
}

// Counts and passes are summed from the runs' `entries`, since one row holds up to kRunLength of
// them; posts and alerts have a row each.
HistoryStats HistoryStore::stats() {
  HistoryStats stats;
  stats.seatCounts = db_->number("SELECT total(entries) FROM seat_runs");
  stats.passes = db_->number("SELECT total(entries) FROM pass_runs");
  stats.posts = db_->number("SELECT count(*) FROM posts");
  stats.alerts = db_->number("SELECT count(*) FROM alerts");
  // Seat counts need no branch here: each was written with the time of a pass.
  SqlStatement span(*db_,
                    "SELECT min(first), max(last) FROM (SELECT min(earliest) AS first, max(latest) AS last FROM pass_runs"
                    " UNION ALL SELECT min(first_seen), max(first_seen) FROM posts"
                    " UNION ALL SELECT min(time), max(time) FROM alerts)");
  // An empty table yields NULL, which the outer min and max pass over, so one filled table is
  // enough for a span. Only when all three are empty is the result NULL, and both times stay 0.
  if (span.step() && !span.isNull(0)) {
    stats.oldestMs = span.number(0) * 1000;
    stats.newestMs = span.number(1) * 1000;
  }
  // What an empty file of this schema takes: a page per table and index.
  stats.emptyBytes = db_->number("PRAGMA page_size") * (1 + db_->number("SELECT count(*) FROM sqlite_master"));
  return stats;
}

}  // namespace corvaly
