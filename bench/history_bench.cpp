// SPDX-License-Identifier: GPL-3.0-or-later
// The history file at a year's scale: a watch of 20 trains passing every
// minute, about 19 changed counts a pass, on files of 1 and 10 million seat
// rows. Timed: one train's chart query (its passes and counts for one route
// and day, two weeks of minutes) and one pass's write. The chart query must
// cost about the same on both files: it reads one route's rows, never the
// table. The files are made before timing as the previous schema's, in one
// transaction, and migrated; given as counters: the size per million seat
// rows before and after, and the migration's seconds. BM_WrittenSize writes
// a million seat rows pass by pass, as a watch does, for the size a file
// grows by.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <random>

#include "history/history_store.h"
#include "history/seat_chart_data.h"

namespace corvaly {
namespace {

constexpr int kTrains = 20;
constexpr int kRowsPerPass = 19;
constexpr std::int64_t kPassesPerRoute = 14 * 24 * 60;  // a route and day watched for two weeks
const char* const kClasses[] = {"硬座", "软座", "硬卧", "软卧", "站票"};
const QDateTime kStart(QDate(2026, 1, 1), QTime(0, 0));

std::string trainName(int i) { return "G" + std::to_string(101 + i); }

HistoryRoute routeOf(std::int64_t index) {
  return {"北京", "上海", kStart.date().addDays(14 * (index + 1)).toString(Qt::ISODate).toStdString()};
}

std::string countText(std::mt19937& random) {
  const unsigned roll = random() % 10;
  if (roll == 0) return "有";
  if (roll == 1) return "无";
  return std::to_string(random() % 500);
}

struct Made {
  QTemporaryDir dir;
  QString path;
  std::int64_t passes = 0;
  double oldBytesPerMillion = 0, bytesPerMillion = 0, migrationSeconds = 0;
};

double perMillion(const QString& path, std::int64_t rows) {
  return static_cast<double>(QFileInfo(path).size()) / (static_cast<double>(rows) / 1e6);
}

// A file of `rows` seat rows, as a watch would have left it, of the
// previous schema; then migrated.
std::unique_ptr<Made> makeFile(std::int64_t rows) {
  auto made = std::make_unique<Made>();
  made->path = made->dir.filePath(QStringLiteral("history.sqlite"));
  made->passes = rows / kRowsPerPass;
  {
    SqlConnection db(made->path.toStdString(), true, 1000);
    migrateHistory(db, 1, {});
    db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"
            "DROP INDEX seat_counts_by_time;"
            "DROP INDEX passes_by_route; DROP INDEX passes_by_time; BEGIN");
    SqlStatement route(db, "INSERT INTO routes(id, from_station, to_station, travel_date) VALUES(?, ?, ?, ?)");
    SqlStatement pass(db, "INSERT INTO passes(route_id, time, succeeded, source, trains) VALUES(?, ?, 1, 'watch', ?)");
    SqlStatement seat(db, "INSERT INTO seat_counts(route_id, train, seat_class, time, count, hit) VALUES(?, ?, ?, ?, ?, 0)");
    std::string trains = "[";
    for (int t = 0; t < kTrains; ++t) trains += (t ? ",\"" : "\"") + trainName(t) + "\"";
    trains += "]";
    std::mt19937 random(7);
    for (std::int64_t r = 0; r <= made->passes / kPassesPerRoute; ++r) {
      const HistoryRoute h = routeOf(r);
      route.bind(1, r + 1).bind(2, h.from).bind(3, h.to).bind(4, h.date).run();
    }
    for (std::int64_t p = 0; p < made->passes; ++p) {
      const std::int64_t routeId = p / kPassesPerRoute + 1;
      const std::int64_t time = kStart.toMSecsSinceEpoch() + p * 60000;
      pass.bind(1, routeId).bind(2, time).bind(3, trains).run();
      for (int j = 0; j < kRowsPerPass; ++j) {
        const std::int64_t cell = (p * kRowsPerPass + j) % (kTrains * 5);
        seat.bind(1, routeId)
            .bind(2, trainName(static_cast<int>(cell / 5)))
            .bind(3, kClasses[cell % 5])
            .bind(4, time)
            .bind(5, countText(random))
            .run();
      }
    }
    db.exec("COMMIT;"
            "CREATE INDEX seat_counts_by_time ON seat_counts(time);"
            "CREATE INDEX passes_by_route ON passes(route_id, time);"
            "CREATE INDEX passes_by_time ON passes(time);"
            "PRAGMA journal_mode=WAL");
  }
  made->oldBytesPerMillion = perMillion(made->path, rows);
  const auto began = std::chrono::steady_clock::now();
  HistoryStore::openForWriting(made->path, kStart);
  made->migrationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  made->bytesPerMillion = perMillion(made->path, rows);
  return made;
}

// Made once per size, outside every timed loop.
Made& fileOf(std::int64_t rows) {
  static std::map<std::int64_t, std::unique_ptr<Made>> files;
  auto& made = files[rows];
  if (!made) made = makeFile(rows);
  return *made;
}

void BM_ChartQuery(benchmark::State& state) {
  Made& made = fileOf(state.range(0));
  auto store = HistoryStore::openForReading(made.path).store;
  // The second route and day, whole on both files.
  const HistoryRoute route = routeOf(1);
  const std::string train = trainName(3);
  std::size_t points = 0;
  for (auto _ : state) {
    const auto passes = store->passes(route, train, std::numeric_limits<std::int64_t>::min());
    const auto counts = store->seatCounts(route, train, "", std::numeric_limits<std::int64_t>::min());
    const SeatChart chart = buildSeatChart(passes, counts);
    points = counts.size();
    benchmark::DoNotOptimize(chart);
  }
  state.counters["countsRead"] = static_cast<double>(points);
  state.counters["oldMBPerMillionRows"] = made.oldBytesPerMillion / 1e6;
  state.counters["fileMBPerMillionRows"] = made.bytesPerMillion / 1e6;
  state.counters["migrationSeconds"] = made.migrationSeconds;
}

// Pass `p` of a watch whose counts change about as often as the files'.
SeatPassRecord watchPass(std::int64_t p, std::mt19937& random) {
  SeatPassRecord pass{routeOf(p / kPassesPerRoute), kStart.toMSecsSinceEpoch() + p * 60000, true, "watch", {}};
  for (int t = 0; t < kTrains; ++t) {
    TrainSeats seats{trainName(t), {}};
    for (const char* seatClass : kClasses)
      seats.cells.push_back({seatClass, random() % 5 == 0 ? countText(random) : "有", false});
    pass.trains.push_back(std::move(seats));
  }
  return pass;
}

void BM_PassWrite(benchmark::State& state) {
  Made& made = fileOf(state.range(0));
  auto store = HistoryStore::openForWriting(made.path, kStart).store;
  std::mt19937 random(11);
  std::int64_t p = made.passes;
  for (auto _ : state) store->writePass(watchPass(p++, random));
}

// The files' passes as a watch writes them: every train listed, the same
// 19 cells a pass given a new count.
void BM_WrittenSize(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("history.sqlite"));
  auto store = HistoryStore::openForWriting(path, kStart).store;
  std::mt19937 random(7);
  std::vector<std::string> counts(kTrains * 5, "--");
  std::int64_t p = 0;
  for (auto _ : state) {
    for (int j = 0; j < kRowsPerPass; ++j) counts[(p * kRowsPerPass + j) % (kTrains * 5)] = countText(random);
    SeatPassRecord pass{routeOf(p / kPassesPerRoute), kStart.toMSecsSinceEpoch() + p * 60000, true, "watch", {}};
    for (int t = 0; t < kTrains; ++t) {
      TrainSeats seats{trainName(t), {}};
      for (int c = 0; c < 5; ++c) seats.cells.push_back({kClasses[c], counts[t * 5 + c], false});
      pass.trains.push_back(std::move(seats));
    }
    store->writePass(pass);
    ++p;
  }
  const std::int64_t rows = store->stats().seatCounts;
  store.reset();
  state.counters["seatRows"] = static_cast<double>(rows);
  state.counters["fileMBPerMillionRows"] = perMillion(path, rows) / 1e6;
}

BENCHMARK(BM_ChartQuery)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassWrite)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
// A million seat rows, give or take the counts drawn equal to the last.
BENCHMARK(BM_WrittenSize)->Iterations(1'000'000 / kRowsPerPass)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvaly
