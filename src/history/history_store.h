// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history file: seat counts of every fetched remaining-ticket result
// (only what changed, plus one row per pass naming the trains it listed),
// the resale posts collected, and the alerts delivered. SQLite in WAL mode,
// so that readers never wait for a writer and two programs may write in
// turn; the schema's version is the file's user_version. One store is one
// connection, used from one thread. The file keeps whole seconds; the
// records come and go in milliseconds.

#include <QDateTime>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_migration.h"
#include "history/history_records.h"
#include "history/sqlite_handle.h"

namespace corvaly {

class HistoryNames;
class HistoryStore;
struct RunTime;

struct HistoryOpening {
  std::unique_ptr<HistoryStore> store;  // none: no history for now (the message says why, if anything)
  std::string message;                  // UTF-8: a file set aside, a newer file, a failure
  bool tryLater = false;                // the file was locked or the disk full: worth another try
};

class HistoryStore {
 public:
  static constexpr std::int64_t kSchemaVersion = kHistorySchemaVersion;
  // A lock held longer than this makes a write wait for a later turn.
  static constexpr int kBusyTimeoutMs = 100;

  // Makes the folder and the file as needed and brings the schema up to
  // date. A file that is not a database, or is damaged, is moved aside (its
  // name plus the time) and a new one started; a file of a newer schema is
  // left alone and nothing is opened. A large file of an older schema
  // tells `progress` how far its migration is.
  static HistoryOpening openForWriting(const QString& path, const QDateTime& now,
                                       const MigrationProgress& progress = {});
  // An existing file, for reading only (one of an older schema is brought
  // up to date first); none without a message when there is no file yet or
  // no writer has made its tables.
  static HistoryOpening openForReading(const QString& path, const MigrationProgress& progress = {});
  // Moves the file (and its write-ahead log) to its name plus the time;
  // returns the new name, or an empty one when the file cannot be moved
  // (its log then stays with it).
  static QString setAside(const QString& path, const QDateTime& now);
  // What the file and its write-ahead log take on the disk.
  static std::int64_t fileBytes(const QString& path);
  // How far a migration of the file is, as the programs tell it (UTF-8).
  static std::string migrationMessage(const QString& path, int percent);

  ~HistoryStore();
  const QString& path() const { return path_; }

  // Each is one transaction and throws SqlError. A pass keeps a train's
  // count for a class only when it differs from the last one kept for them
  // (or is a hit).
  void writePass(const SeatPassRecord& pass);
  // A post already kept keeps its first time.
  void writePosts(const std::vector<PostRecord>& posts);
  void writeAlert(const AlertRecord& alert);
  // Removes every row older than `beforeMs` (the rows of its own second stay).
  PruneCounts prune(std::int64_t beforeMs);

  // Reads, oldest first; an empty train or class means every one.
  std::vector<KeptSeatCount> seatCounts(const HistoryRoute& route, std::string_view train,
                                        std::string_view seatClass, std::int64_t sinceMs);
  std::vector<PassSeen> passes(const HistoryRoute& route, std::string_view train, std::int64_t sinceMs);
  std::vector<PostRecord> posts(const PostStation& from, const PostStation& to, std::int64_t sinceMs);
  std::vector<AlertRecord> alerts(std::int64_t sinceMs);
  std::vector<std::string> postAddresses(std::int64_t sinceMs);  // folded, GBK
  HistoryStats stats();

  SqlConnection& connection() { return *db_; }

 private:
  HistoryStore(QString path, std::unique_ptr<SqlConnection> db);
  std::int64_t routeId(const HistoryRoute& route, bool create);
  // Adds a pass to the route's last run, or a new one; returns its time.
  RunTime appendPass(std::int64_t route, std::int64_t second, std::int64_t source, bool succeeded,
                     std::int64_t trainList);
  std::int64_t pruneRuns(std::int64_t route, std::int64_t before);
  std::int64_t prunePassRuns(std::int64_t route, std::int64_t before);

  QString path_;
  std::unique_ptr<SqlConnection> db_;
  std::unique_ptr<HistoryNames> names_;
};

}  // namespace corvaly
