// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_store.h"

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <set>

#include "history/private_file.h"

namespace corvaly {

namespace {

// Step N brings a file of version N to version N + 1; a file is never
// changed by a step it has had.
const char* const kMigrations[] = {
    // 0 -> 1
    "CREATE TABLE routes(id INTEGER PRIMARY KEY, from_station TEXT NOT NULL, to_station TEXT NOT NULL,"
    "  travel_date TEXT NOT NULL, UNIQUE(from_station, to_station, travel_date));"
    // One row per fetched result; `trains` is a JSON array of the trains it listed.
    "CREATE TABLE passes(id INTEGER PRIMARY KEY, route_id INTEGER NOT NULL, time INTEGER NOT NULL,"
    "  succeeded INTEGER NOT NULL, source TEXT NOT NULL, trains TEXT NOT NULL);"
    "CREATE INDEX passes_by_route ON passes(route_id, time);"
    "CREATE INDEX passes_by_time ON passes(time);"
    // Kept in chart order: one train's counts lie together, without an index beside them.
    "CREATE TABLE seat_counts(route_id INTEGER NOT NULL, train TEXT NOT NULL, seat_class TEXT NOT NULL,"
    "  time INTEGER NOT NULL, count TEXT NOT NULL, hit INTEGER NOT NULL,"
    "  PRIMARY KEY(route_id, train, seat_class, time)) WITHOUT ROWID;"
    "CREATE INDEX seat_counts_by_time ON seat_counts(time);"
    "CREATE TABLE posts(address BLOB PRIMARY KEY, board TEXT NOT NULL, first_seen INTEGER NOT NULL,"
    "  train TEXT NOT NULL, from_station TEXT NOT NULL, to_station TEXT NOT NULL, seat TEXT NOT NULL,"
    "  count TEXT NOT NULL, depart_date TEXT NOT NULL, post_time TEXT NOT NULL);"
    "CREATE INDEX posts_by_time ON posts(first_seen);"
    "CREATE TABLE alerts(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, kind TEXT NOT NULL,"
    "  target TEXT NOT NULL, result TEXT NOT NULL);"
    "CREATE INDEX alerts_by_time ON alerts(time);",
};
static_assert(std::size(kMigrations) == HistoryStore::kSchemaVersion);

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The schema is read here: a file that is not a database, or whose first
// pages do not hold together, fails now rather than at its first write.
std::int64_t readVersion(SqlConnection& db) {
  const std::int64_t version = db.number("PRAGMA user_version");
  db.number("SELECT count(*) FROM sqlite_master");
  return version;
}

void migrate(SqlConnection& db) {
  SqlTransaction transaction(db);
  // Read again inside the lock: another program may have migrated meanwhile.
  for (std::int64_t version = db.number("PRAGMA user_version"); version < HistoryStore::kSchemaVersion;
       ++version) {
    db.exec(kMigrations[version]);
    // The version is this program's own number, not an outside value.
    db.exec(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
  }
  transaction.commit();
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

HistoryStore::HistoryStore(QString path, std::unique_ptr<SqlConnection> db)
    : path_(std::move(path)), db_(std::move(db)) {}

HistoryStore::~HistoryStore() = default;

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

HistoryOpening HistoryStore::openForWriting(const QString& path, const QDateTime& now) {
  HistoryOpening opening;
  makePrivateFile(path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      auto db = std::make_unique<SqlConnection>(localPath(path), true, kBusyTimeoutMs);
      const std::int64_t version = readVersion(*db);
      if (version > kSchemaVersion) {
        opening.message = newerMessage(path, version);
        return opening;
      }
      db->exec("PRAGMA journal_mode=WAL");
      // In WAL mode a commit survives the program's end at once and the
      // system's crash from the next checkpoint on.
      db->exec("PRAGMA synchronous=NORMAL");
      if (version < kSchemaVersion) migrate(*db);
      opening.store.reset(new HistoryStore(path, std::move(db)));
      return opening;
    } catch (const SqlError& e) {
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
      opening.tryLater = e.busy() || e.code() == SQLITE_FULL;
      const std::string failure =
          utf8(QStringLiteral("history file %1 cannot be opened: %2").arg(path, QString::fromStdString(e.what())));
      opening.message = opening.message.empty() ? failure : opening.message + "; " + failure;
      return opening;
    }
  }
  return opening;
}

HistoryOpening HistoryStore::openForReading(const QString& path) {
  HistoryOpening opening;
  if (!QFileInfo::exists(path)) return opening;
  try {
    auto db = std::make_unique<SqlConnection>(localPath(path), false, kBusyTimeoutMs);
    const std::int64_t version = readVersion(*db);
    if (version > kSchemaVersion) {
      opening.message = newerMessage(path, version);
    } else if (version == kSchemaVersion) {
      opening.store.reset(new HistoryStore(path, std::move(db)));
    }
    // An older schema is brought up to date by the next writer; until then,
    // as a file just being made, it holds nothing to read.
  } catch (const SqlError& e) {
    opening.tryLater = e.busy();
    opening.message = utf8(QStringLiteral("history file %1 cannot be read: %2").arg(path, QString::fromStdString(e.what())));
  }
  return opening;
}

std::int64_t HistoryStore::routeId(const HistoryRoute& route, bool create) {
  if (create) {
    SqlStatement insert(*db_, "INSERT OR IGNORE INTO routes(from_station, to_station, travel_date) VALUES(?, ?, ?)");
    insert.bind(1, route.from).bind(2, route.to).bind(3, route.date).run();
  }
  SqlStatement select(*db_, "SELECT id FROM routes WHERE from_station = ? AND to_station = ? AND travel_date = ?");
  select.bind(1, route.from).bind(2, route.to).bind(3, route.date);
  return select.step() ? select.number(0) : -1;
}

void HistoryStore::writePass(const SeatPassRecord& pass) {
  SqlTransaction transaction(*db_);
  const std::int64_t route = routeId(pass.route, true);
  nlohmann::json trains = nlohmann::json::array();
  for (const TrainSeats& train : pass.trains) trains.push_back(train.train);
  SqlStatement insertPass(*db_,
                          "INSERT INTO passes(route_id, time, succeeded, source, trains) VALUES(?, ?, ?, ?, ?)");
  insertPass.bind(1, route)
      .bind(2, pass.timeMs)
      .bind(3, pass.succeeded ? 1 : 0)
      .bind(4, pass.source)
      .bind(5, trains.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
      .run();
  SqlStatement last(*db_,
                    "SELECT count FROM seat_counts WHERE route_id = ? AND train = ? AND seat_class = ?"
                    " ORDER BY time DESC LIMIT 1");
  SqlStatement keep(*db_,
                    "INSERT OR REPLACE INTO seat_counts(route_id, train, seat_class, time, count, hit)"
                    " VALUES(?, ?, ?, ?, ?, ?)");
  std::set<std::string> done;  // a train the page lists twice counts once
  for (const TrainSeats& train : pass.trains) {
    if (!done.insert(train.train).second) continue;
    for (const SeatCell& cell : train.cells) {
      last.bind(1, route).bind(2, train.train).bind(3, cell.seatClass);
      const bool unchanged = last.step() && last.text(0) == cell.count;
      last.reset();
      if (unchanged && !cell.hit) continue;
      keep.bind(1, route)
          .bind(2, train.train)
          .bind(3, cell.seatClass)
          .bind(4, pass.timeMs)
          .bind(5, cell.count)
          .bind(6, cell.hit ? 1 : 0)
          .run();
    }
  }
  transaction.commit();
}

void HistoryStore::writePosts(const std::vector<PostRecord>& posts) {
  SqlTransaction transaction(*db_);
  SqlStatement insert(*db_,
                      "INSERT OR IGNORE INTO posts(address, board, first_seen, train, from_station, to_station, seat,"
                      " count, depart_date, post_time) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const PostRecord& p : posts)
    insert.bindBlob(1, p.foldedAddress)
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
  transaction.commit();
}

void HistoryStore::writeAlert(const AlertRecord& alert) {
  SqlTransaction transaction(*db_);
  SqlStatement insert(*db_, "INSERT INTO alerts(time, kind, target, result) VALUES(?, ?, ?, ?)");
  insert.bind(1, alert.timeMs).bind(2, alert.kind).bind(3, alert.target).bind(4, alert.result).run();
  transaction.commit();
}

PruneCounts HistoryStore::prune(std::int64_t beforeMs) {
  PruneCounts counts;
  SqlTransaction transaction(*db_);
  const auto remove = [&](const char* sql) {
    SqlStatement statement(*db_, sql);
    statement.bind(1, beforeMs).run();
    return static_cast<std::int64_t>(sqlite3_changes64(db_->handle()));
  };
  counts.seatCounts = remove("DELETE FROM seat_counts WHERE time < ?");
  counts.passes = remove("DELETE FROM passes WHERE time < ?");
  counts.posts = remove("DELETE FROM posts WHERE first_seen < ?");
  counts.alerts = remove("DELETE FROM alerts WHERE time < ?");
  db_->exec("DELETE FROM routes WHERE id NOT IN (SELECT route_id FROM passes)");
  transaction.commit();
  return counts;
}

std::vector<KeptSeatCount> HistoryStore::seatCounts(const HistoryRoute& route, std::string_view train,
                                                    std::string_view seatClass, std::int64_t sinceMs) {
  std::vector<KeptSeatCount> rows;
  const std::int64_t id = routeId(route, false);
  if (id < 0) return rows;
  // With the train given, the index is walked for that train alone; an OR
  // over the train would walk the whole route.
  SqlStatement select(*db_, train.empty()
                                ? "SELECT time, train, seat_class, count, hit FROM seat_counts"
                                  " WHERE route_id = ?1 AND time >= ?2 ORDER BY time, train, seat_class"
                                : "SELECT time, train, seat_class, count, hit FROM seat_counts"
                                  " WHERE route_id = ?1 AND train = ?3 AND time >= ?2 ORDER BY time, seat_class");
  select.bind(1, id).bind(2, sinceMs);
  if (!train.empty()) select.bind(3, train);
  while (select.step()) {
    KeptSeatCount row{select.number(0), select.text(1), select.text(2), select.text(3), select.number(4) != 0};
    if (seatClass.empty() || row.seatClass == seatClass) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<PassSeen> HistoryStore::passes(const HistoryRoute& route, std::string_view train,
                                           std::int64_t sinceMs) {
  std::vector<PassSeen> rows;
  const std::int64_t id = routeId(route, false);
  if (id < 0) return rows;
  // The train as an element of the JSON array, quotes and all: the search
  // runs inside SQLite rather than parsing every pass's list here.
  const std::string element = nlohmann::json(std::string(train)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  SqlStatement select(*db_,
                      "SELECT time, succeeded, instr(trains, ?3) > 0 FROM passes WHERE route_id = ?1 AND time >= ?2"
                      " ORDER BY time, id");
  select.bind(1, id).bind(2, sinceMs).bind(3, element);
  while (select.step()) rows.push_back({select.number(0), select.number(1) != 0, select.number(2) != 0});
  return rows;
}

std::vector<PostRecord> HistoryStore::posts(std::string_view from, std::string_view to, std::int64_t sinceMs) {
  std::vector<PostRecord> rows;
  SqlStatement select(*db_,
                      "SELECT address, board, first_seen, train, from_station, to_station, seat, count, depart_date,"
                      " post_time FROM posts WHERE first_seen >= ?1 AND (?2 = '' OR from_station = ?2)"
                      " AND (?3 = '' OR to_station = ?3) ORDER BY first_seen, rowid");
  select.bind(1, sinceMs).bind(2, from).bind(3, to);
  while (select.step())
    rows.push_back({select.text(0), select.text(1), select.number(2), select.text(3), select.text(4),
                    select.text(5), select.text(6), select.text(7), select.text(8), select.text(9)});
  return rows;
}

std::vector<AlertRecord> HistoryStore::alerts(std::int64_t sinceMs) {
  std::vector<AlertRecord> rows;
  SqlStatement select(*db_, "SELECT time, kind, target, result FROM alerts WHERE time >= ? ORDER BY time, id");
  select.bind(1, sinceMs);
  while (select.step()) rows.push_back({select.number(0), select.text(1), select.text(2), select.text(3)});
  return rows;
}

std::vector<std::string> HistoryStore::postAddresses(std::int64_t sinceMs) {
  std::vector<std::string> addresses;
  SqlStatement select(*db_, "SELECT address FROM posts WHERE first_seen >= ?");
  select.bind(1, sinceMs);
  while (select.step()) addresses.push_back(select.text(0));
  return addresses;
}

}  // namespace corvaly
