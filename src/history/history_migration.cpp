// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_migration.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/history_names.h"
#include "history/history_packing.h"

namespace corvaly {

namespace {

// A file with fewer rows than this migrates in a moment, untold.
constexpr std::int64_t kLargeFile = 200000;

// 0 -> 1: times in milliseconds, trains and classes as texts.
const char* const kSchemaOne =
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
    "CREATE INDEX alerts_by_time ON alerts(time);";

// 1 -> 2: times in seconds; trains, classes, texts and lists of trains by
// id. A route's passes, and one train's counts of one class, lie together
// in runs (history_packing.h) numbered from 0 in the order they were kept,
// as the chart reads them and as pruning cuts them; a run of passes knows
// the earliest and latest of its times.
const char* const kSchemaTwoTables =
    "CREATE TABLE trains(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE seat_classes(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE texts(id INTEGER PRIMARY KEY, text TEXT NOT NULL UNIQUE);"
    "CREATE TABLE train_lists(id INTEGER PRIMARY KEY, trains BLOB NOT NULL UNIQUE);"
    "CREATE TABLE pass_runs(route_id INTEGER NOT NULL, run INTEGER NOT NULL, entries INTEGER NOT NULL,"
    "  earliest INTEGER NOT NULL, latest INTEGER NOT NULL, passes BLOB NOT NULL,"
    "  PRIMARY KEY(route_id, run)) WITHOUT ROWID;"
    "CREATE TABLE seat_runs(route_id INTEGER NOT NULL, train_id INTEGER NOT NULL, class_id INTEGER NOT NULL,"
    "  run INTEGER NOT NULL, entries INTEGER NOT NULL, counts BLOB NOT NULL,"
    "  PRIMARY KEY(route_id, train_id, class_id, run)) WITHOUT ROWID;";

const char* const kSchemaTwoSwap =
    "DROP TABLE seat_counts;"
    "DROP TABLE passes;"
    "UPDATE posts SET first_seen = (first_seen - ((first_seen % 1000) + 1000) % 1000) / 1000;"
    "UPDATE alerts SET time = (time - ((time % 1000) + 1000) % 1000) / 1000;";

// Ids handed out in this one migration, remembered so that the file's
// tables are asked once per name rather than once per row.
class CachedIds {
 public:
  explicit CachedIds(SqlConnection& db) : names_(db) {}
  std::int64_t train(const std::string& name) { return cached(trains_, name, &HistoryNames::train); }
  std::int64_t seatClass(const std::string& name) { return cached(classes_, name, &HistoryNames::seatClass); }
  std::int64_t trainList(const std::string& packed) {
    return cached(lists_, packed, &HistoryNames::trainList);
  }
  std::int64_t text(const std::string& text) { return cached(texts_, text, &HistoryNames::text); }
  std::int64_t countCode(const std::string& count) { return names_.countCode(count); }

 private:
  using Map = std::unordered_map<std::string, std::int64_t>;
  std::int64_t cached(Map& map, const std::string& key,
                      std::int64_t (HistoryNames::*make)(std::string_view, bool)) {
    auto [at, added] = map.try_emplace(key, 0);
    if (added) at->second = (names_.*make)(key, true);
    return at->second;
  }

  HistoryNames names_;
  Map trains_, classes_, lists_, texts_;
};

class Progress {
 public:
  Progress(const MigrationProgress& tell, std::int64_t total) : tell_(tell), total_(total) {}
  void step() {
    ++done_;
    if (!tell_ || total_ < kLargeFile) return;
    const int percent = static_cast<int>(done_ * 100 / total_);
    if (percent >= told_ + 10) tell_(told_ = percent - percent % 10);
  }

 private:
  const MigrationProgress& tell_;
  std::int64_t total_, done_ = 0;
  int told_ = 0;
};

std::string packedTrains(CachedIds& ids, const std::string& json) {
  std::vector<std::int64_t> list;
  const nlohmann::json trains = nlohmann::json::parse(json, nullptr, false);
  if (trains.is_array())
    for (const nlohmann::json& train : trains)
      if (train.is_string()) list.push_back(ids.train(train.get<std::string>()));
  return packIds(list);
}

// Where a pass stands among the passes of its route in one second, by the
// milliseconds they had; a pass alone in its second is not here.
using PlacesInSecond = std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t>;  // (route, ms)

// The old passes come by route in time order, as the runs want them.
void movePasses(SqlConnection& db, CachedIds& ids, Progress& progress, PlacesInSecond& places) {
  SqlStatement read(
      db, "SELECT route_id, time, succeeded, source, trains FROM passes ORDER BY route_id, time, id");
  SqlStatement write(db,
                     "INSERT INTO pass_runs(route_id, run, entries, earliest, latest, passes)"
                     " VALUES(?, ?, ?, ?, ?, ?)");
  struct Run {
    std::int64_t route = -1, number = 0, entries = 0, earliest = 0, latest = 0;
    RunTime last{-1, 0};
    std::int64_t lastMs = 0;
    std::string passes;
  } run;
  const auto flush = [&] {
    if (run.entries == 0) return;
    write.bind(1, run.route)
        .bind(2, run.number)
        .bind(3, run.entries)
        .bind(4, run.earliest)
        .bind(5, run.latest)
        .bindBlob(6, run.passes)
        .run();
    run.passes.clear();
    run.entries = 0;
    ++run.number;
  };
  while (read.step()) {
    const std::int64_t route = read.number(0);
    const bool sameRoute = route == run.route;
    if (!sameRoute) {
      flush();
      run.route = route;
      run.number = 0;
    } else if (run.entries == kRunLength) {
      flush();
    }
    const std::int64_t ms = read.number(1), second = secondOf(ms);
    RunTime time{second, 0};
    if (sameRoute && run.last.second == second) time.seq = ms == run.lastMs ? run.last.seq : run.last.seq + 1;
    if (time.seq > 0) places[{route, ms}] = time.seq;
    const PassRunEntry entry{time, ids.text(read.text(3)), read.number(2) != 0,
                             ids.trainList(packedTrains(ids, read.text(4)))};
    appendPassRunEntry(run.passes, run.last.second, entry);
    run.last = time;
    run.lastMs = ms;
    run.earliest = run.entries == 0 ? second : std::min(run.earliest, second);
    run.latest = run.entries == 0 ? second : std::max(run.latest, second);
    ++run.entries;
    progress.step();
  }
  flush();
}

// The old rows come in key order: each train's counts of a class together,
// oldest first, as the runs want them.
void moveSeatCounts(SqlConnection& db, CachedIds& ids, Progress& progress, const PlacesInSecond& places) {
  SqlStatement read(db,
                    "SELECT route_id, train, seat_class, time, count, hit FROM seat_counts"
                    " ORDER BY route_id, train, seat_class, time");
  SqlStatement write(db,
                     "INSERT INTO seat_runs(route_id, train_id, class_id, run, entries, counts)"
                     " VALUES(?, ?, ?, ?, ?, ?)");
  struct Run {
    std::int64_t route = -1, train = -1, seatClass = -1, number = 0, entries = 0, lastSecond = 0;
    std::string counts;
  } run;
  const auto flush = [&] {
    if (run.entries == 0) return;
    write.bind(1, run.route)
        .bind(2, run.train)
        .bind(3, run.seatClass)
        .bind(4, run.number)
        .bind(5, run.entries)
        .bindBlob(6, run.counts)
        .run();
    run.counts.clear();
    run.entries = 0;
    ++run.number;
  };
  std::string lastTrain, lastClass;
  while (read.step()) {
    const std::int64_t route = read.number(0);
    std::string train = read.text(1), seatClass = read.text(2);
    if (route != run.route || train != lastTrain || seatClass != lastClass) {
      flush();
      run.route = route;
      run.train = ids.train(train);
      run.seatClass = ids.seatClass(seatClass);
      run.number = 0;
      lastTrain = std::move(train);
      lastClass = std::move(seatClass);
    } else if (run.entries == kRunLength) {
      flush();
    }
    const std::int64_t ms = read.number(3);
    const auto place = places.find({route, ms});
    const SeatRunEntry entry{{secondOf(ms), place == places.end() ? 0 : place->second},
                             ids.countCode(read.text(4)),
                             read.number(5) != 0};
    appendSeatRunEntry(run.counts, run.lastSecond, entry);
    run.lastSecond = entry.time.second;
    ++run.entries;
    progress.step();
  }
  flush();
}

void toSchemaTwo(SqlConnection& db, const MigrationProgress& tell) {
  db.exec(kSchemaTwoTables);
  const std::int64_t rows =
      db.number("SELECT count(*) FROM seat_counts") + db.number("SELECT count(*) FROM passes");
  Progress progress(tell, rows);
  CachedIds ids(db);
  PlacesInSecond places;
  movePasses(db, ids, progress, places);
  moveSeatCounts(db, ids, progress, places);
  db.exec(kSchemaTwoSwap);
}

}  // namespace

std::int64_t secondOf(std::int64_t ms) { return ms / 1000 - (ms % 1000 < 0 ? 1 : 0); }

std::int64_t secondFrom(std::int64_t ms) { return ms / 1000 + (ms % 1000 > 0 ? 1 : 0); }

void migrateHistory(SqlConnection& db, std::int64_t toVersion, const MigrationProgress& progress) {
  SqlTransaction transaction(db);
  // Read again inside the lock: another program may have migrated meanwhile.
  for (std::int64_t version = db.number("PRAGMA user_version"); version < toVersion; ++version) {
    if (version == 0)
      db.exec(kSchemaOne);
    else if (version == 1)
      toSchemaTwo(db, progress);
    // The version is this program's own number, not an outside value.
    db.exec(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
  }
  transaction.commit();
}

void compactWhenMostlyFree(SqlConnection& db) {
  if (db.number("PRAGMA freelist_count") * 2 <= db.number("PRAGMA page_count")) return;
  try {
    db.exec("VACUUM");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  } catch (const SqlError&) {
    // Another program holds the file: the next start tries again, and the
    // history works meanwhile.
  }
}

}  // namespace corvaly
