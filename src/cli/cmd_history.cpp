// SPDX-License-Identifier: GPL-3.0-or-later
// history seats|posts|alerts|prune|stats: what the history file keeps.

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "history/history_store.h"
#include "stations/station_match.h"
#include "watch/seat_watch_rules.h"
#include "watch/watch_store.h"

namespace corvaly::cli {

namespace {

// Lists, prunes and sums up the kept seat counts, resale posts and alerts. cmdHistory picks a
// subcommand by the first word and hands it the rest, which it reads against its own syntax before
// the history is opened, so bad usage never touches the file. The work then runs inside withStore,
// which opens the file, lends the store to a callback and turns a refusal or an SqlError into the
// exit code. The history's texts are UTF-8 and the printer takes GBK, so rows are converted just
// before printing.
constexpr const char* kTimeWanted = "a time, YYYY-MM-DD or \"YYYY-MM-DD HH:MM[:SS]\"";
// The LL keeps products with this 64 bits wide. A day is 86,400,000 ms, so 30 days are
// 2,592,000,000, already more than a 32-bit int holds.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Shared by seats, posts and alerts. The wording is the one readSince refuses with, so change the
// accepted forms there and kTimeWanted together.
OptionSyntax sinceOption() {
  return {.name = "--since", .kind = ValueKind::Text, .what = kTimeWanted, .value = "TIME"};
}

CommandSyntax seatsSyntax() {
  return {
      "history seats",
      {{.name = "--train", .kind = ValueKind::Text, .what = "a train", .value = "T"},
       {.name = "--class", .kind = ValueKind::Text, .what = "one of 硬座,软座,硬卧,软卧,站票", .value = "C"},
       sinceOption()},
      {{.name = "FROM"}, {.name = "TO"}, {.name = "DATE", .kind = ValueKind::Date}},
      "seat counts: time, route, train, class, seats, hit"};
}

CommandSyntax postsSyntax() {
  return {"history posts",
          {{.name = "--from", .kind = ValueKind::Text, .what = "a station", .value = "S"},
           {.name = "--to", .kind = ValueKind::Text, .what = "a station", .value = "S"},
           sinceOption()},
          {},
          "resale posts collected, with when first seen; a\n"
          "city's station takes in its others (北京: 北京南)"};
}

CommandSyntax alertsSyntax() {
  return {"history alerts", {sinceOption()}, {}, "alerts delivered: time, kind, target, result"};
}

CommandSyntax pruneSyntax() {
  return {"history prune", {}, {}, "removes the rows older than historyDays now"};
}

CommandSyntax statsSyntax() {
  return {"history stats",
          {},
          {},
          "the file's size in bytes, its rows by kind, its\n"
          "oldest and newest day, and the size projected at\n"
          "historyDays for the watches running now"};
}

// --since as milliseconds since the epoch, local time; the beginning of
// time when not given.
std::int64_t readSince(const ReadArguments& args) {
  const std::optional<std::string> text = args.value("--since");
  if (!text) return std::numeric_limits<std::int64_t>::min();
  const QString value = QString::fromStdString(*text).trimmed();
  // A form has to fit the whole text, so they are tried in turn: a time ending in 08:30 fails the
  // form with seconds and fits the second one. A day alone means its local midnight.
  for (const char* form : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
    const QDateTime time = QDateTime::fromString(value, QLatin1String(form));
    if (time.isValid()) return time.toMSecsSinceEpoch();
  }
  // Empty text fits none of the forms either, so an empty --since is refused here, unlike one that
  // was not given.
  throw wants("--since", kTimeWanted);
}

std::string timeText(std::int64_t ms) {
  // Local time in the first form readSince accepts, so a printed time can be given back to
  // --since. Milliseconds are dropped, which puts the text at or just before the row's own time
  // and keeps that row in range.
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The history's UTF-8 texts as the printer takes them.
std::vector<std::string> gbkFields(std::initializer_list<std::string> utf8) {
  std::vector<std::string> fields;
  for (const std::string& field : utf8) fields.push_back(utf8ToGbk(field));
  return fields;
}

// Opens the file and hands it over, or none when it is not made yet (no
// rows); exit 2 when no history is kept or the file cannot be read.
int withStore(const Context& ctx, bool forWriting, const std::function<void(HistoryStore*)>& use) {
  if (ctx.settings.historyFile.isEmpty()) {
    printMessage("no history is kept: historyFile is empty in the settings file");
    return kRefused;
  }
  const QString& path = ctx.settings.historyFile;
  // Holds a reference to the path in the settings, which outlive the opening, so the callback may
  // report at any point while the file is opened.
  const MigrationProgress progress = [&path](int percent) {
    printMessage(HistoryStore::migrationMessage(path, percent));
  };
  // Only prune asks for writing. The listings and stats open for reading and pass no clock time.
  HistoryOpening opening = forWriting ? HistoryStore::openForWriting(path, ctx.clock.now(), progress)
                                      : HistoryStore::openForReading(path, progress);
  if (!opening.message.empty()) printMessage(opening.message);
  // A message alone is no refusal. Store and message: a notice, and the work goes on. No store but
  // a message: refused. Neither: the file is not made yet, and the callback gets null.
  if (!opening.store && !opening.message.empty()) return kRefused;
  try {
    // The store still belongs to the opening, so the pointer is good only during this call and a
    // callback must not keep it.
    use(opening.store.get());
  } catch (const SqlError& e) {
    printMessage(ctx.settings.historyFile.toStdString() + ": " + e.what());
    return kRefused;
  }
  return kOk;
}

int seats(const Context& ctx, const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(seatsSyntax(), words);
  // An option left out and one given as empty text read alike from here on, and both skip the
  // check of the class.
  const std::string seatClass = args.value("--class").value_or("");
  if (!seatClass.empty() && !seatClassIndex(seatClass))
    throw wants("--class", "one of 硬座,软座,硬卧,软卧,站票");
  // Route, train and class stay UTF-8 as typed, since that is how the history keeps them.
  // Converting them to GBK here, as other commands do with their words, would make them miss their
  // rows.
  const HistoryRoute route{args.words()[0], args.words()[1], args.words()[2]};
  const std::string train = args.value("--train").value_or("");
  const std::int64_t since = readSince(args);
  return withStore(ctx, false, [&](HistoryStore* store) {
    // Made before the test for null, so a history not made yet prints the same as one in which no
    // row matches.
    RecordPrinter printer(
        ctx, {"time", "date", "fromStation", "toStation", "trainNo", "seatClass", "seats", "hit"});
    if (!store) return;
    for (const KeptSeatCount& row : store->seatCounts(route, train, seatClass, since))
      printer.print(gbkFields({timeText(row.timeMs), route.date, route.from, route.to, row.train,
                               row.seatClass, row.count, row.hit ? "yes" : "no"}));
  });
}

// A station of the table stands for its city as well: a board's search
// for 北京 lists posts of 北京南 and 北京西 too. Any other text is taken as
// it stands.
PostStation postStation(const std::optional<std::string>& utf8Name) {
  // The name itself stays UTF-8 for the history, while the station table is asked in GBK. An empty
  // name is not looked up, so it is never taken for a city.
  const std::string name = utf8Name.value_or("");
  return {name, !name.empty() && isKnownStation(utf8ToGbk(name))};
}

int posts(const Context& ctx, const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(postsSyntax(), words);
  const PostStation from = postStation(args.value("--from"));
  const PostStation to = postStation(args.value("--to"));
  const std::int64_t since = readSince(args);
  return withStore(ctx, false, [&](HistoryStore* store) {
    RecordPrinter printer(ctx, {"firstSeen", "sourceName", "trainNo", "startStation", "endStation",
                                "seatType", "ticketCount", "departDate", "postTime", "postURL"});
    if (!store) return;
    for (const PostRecord& p : store->posts(from, to, since)) {
      std::vector<std::string> fields = gbkFields({timeText(p.firstSeenMs), p.board, p.train, p.from, p.to,
                                                   p.seat, p.count, p.departDate, p.postTime});
      fields.push_back(p.foldedAddress);  // GBK already
      printer.print(fields);
    }
  });
}

int alerts(const Context& ctx, const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(alertsSyntax(), words);
  const std::int64_t since = readSince(args);
  return withStore(ctx, false, [&](HistoryStore* store) {
    RecordPrinter printer(ctx, {"time", "kind", "target", "result"});
    if (!store) return;
    for (const AlertRecord& a : store->alerts(since))
      printer.print(gbkFields({timeText(a.timeMs), a.kind, a.target, a.result}));
  });
}

int prune(const Context& ctx, const std::vector<std::string>& words) {
  // Called for its checks alone, as prune takes no words or options. It comes first so that a
  // stray word stops the command before any row is removed.
  readArguments(pruneSyntax(), words);
  // The cutoff is a moment, not a midnight: with historyDays at 30 it lies exactly 2,592,000,000
  // ms before now.
  const std::int64_t before = ctx.clock.now().toMSecsSinceEpoch() - ctx.settings.historyDays * kDayMs;
  return withStore(ctx, true, [&](HistoryStore* store) {
    const PruneCounts removed = store->prune(before);
    RecordPrinter printer(ctx, {"kind", "removed"});
    printer.print({"seats", std::to_string(removed.seatCounts)});
    printer.print({"passes", std::to_string(removed.passes)});
    printer.print({"posts", std::to_string(removed.posts)});
    printer.print({"alerts", std::to_string(removed.alerts)});
  });
}

std::string dayText(std::int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// Passes a day of the watches that run: one a coming date each interval,
// and no more than the site's pace lets through (every pass takes at least
// one request).
double passesPerDay(const Context& ctx, int* running) {
  const WatchFileRead read = WatchStore(watchListPath(ctx.settings), ctx.clock).read();
  if (read.fault) printMessage(read.fault->text().toStdString() + ": no watch counted in the projection");
  double passes = 0;
  for (const SavedWatch& watch : read.watches) {
    // Paused watches count neither as running nor towards the passes.
    if (watch.paused) continue;
    // Added to and not set, so the caller must hand in zero. A watch whose dates have all passed
    // is still counted here, though it adds no passes below.
    ++*running;
    // The watch's own interval wins over the one in the settings. The floor of one second keeps a
    // zero out of the division below.
    const int interval = std::max(1, watch.intervalSeconds.value_or(ctx.settings.watchIntervalSeconds));
    // Today still counts as a coming date.
    const auto coming = std::count_if(watch.dates.begin(), watch.dates.end(),
                                      [&](const QDate& day) { return day >= ctx.clock.today(); });
    // Three coming dates at an interval of 300 s make 3 * 86400 / 300 = 864 passes a day.
    passes += static_cast<double>(coming) * 86400.0 / interval;
  }
  // The cap is on the sum over all watches, not on each, as they share one pace: 2 requests a
  // minute allow at most 2 * 1440 = 2880 passes a day.
  return std::min(passes, ctx.settings.maxRequestsPerMinute * 1440.0);
}

int stats(const Context& ctx, const std::vector<std::string>& words) {
  readArguments(statsSyntax(), words);
  return withStore(ctx, false, [&](HistoryStore* store) {
    RecordPrinter printer(ctx, {"item", "value"});
    // A file not made yet goes on with empty stats instead of returning early, so every item still
    // gets its line.
    const HistoryStats kept = store ? store->stats() : HistoryStats{};
    const std::int64_t bytes = HistoryStore::fileBytes(ctx.settings.historyFile);
    printer.print({"size", std::to_string(bytes)});
    printer.print({"seats", std::to_string(kept.seatCounts)});
    printer.print({"passes", std::to_string(kept.passes)});
    printer.print({"posts", std::to_string(kept.posts)});
    printer.print({"alerts", std::to_string(kept.alerts)});
    // With no rows of any kind there is no oldest or newest day to name, so both values stay empty
    // rather than show a day made from an unset time.
    const bool any = kept.seatCounts + kept.passes + kept.posts + kept.alerts > 0;
    printer.print({"oldest", any ? dayText(kept.oldestMs) : ""});
    printer.print({"newest", any ? dayText(kept.newestMs) : ""});
    int running = 0;
    // Has to come before the runningWatches line, because the call also fills in that count.
    const double perDay = passesPerDay(ctx, &running);
    printer.print({"runningWatches", std::to_string(running)});
    // What this file took a pass so far, past what it takes empty; none
    // to go by before its first pass.
    std::string projected;
    // Guards the division by the number of passes. The value stays empty until there is one, but
    // the line is printed all the same.
    if (kept.passes > 0) {
      // Example: a file of 1,100,000 bytes that takes 100,000 empty and holds 1000 passes comes to
      // 1000 bytes a pass. At 864 passes a day over 30 days that projects to 100,000 + 1000 * 864
      // * 30 = 26,020,000 bytes. The floor of zero keeps a file smaller than its empty size from
      // projecting a shrinking one.
      const double perPass = static_cast<double>(std::max<std::int64_t>(0, bytes - kept.emptyBytes)) /
                             static_cast<double>(kept.passes);
      projected = std::to_string(
          static_cast<std::int64_t>(kept.emptyBytes + perPass * perDay * ctx.settings.historyDays));
    }
    printer.print({"projectedSize", projected});
  });
}

}  // namespace

int cmdHistory(Context& ctx) {
  constexpr const char* kWhat = "seats, posts, alerts, prune or stats";
  // Must come before front(), which is undefined on an empty list.
  if (ctx.args.empty()) throw UsageError{"history wants " + std::string(kWhat)};
  const std::string what = ctx.args.front();
  // The subcommand's own name is dropped, so each syntax sees only its own words and options.
  const std::vector<std::string> rest(ctx.args.begin() + 1, ctx.args.end());
  if (what == "seats") return seats(ctx, rest);
  if (what == "posts") return posts(ctx, rest);
  if (what == "alerts") return alerts(ctx, rest);
  if (what == "prune") return prune(ctx, rest);
  if (what == "stats") return stats(ctx, rest);
  throw UsageError{"history wants " + std::string(kWhat) + ", not \"" + what + "\""};
}

const Command kHistoryCommand{
    "history", cmdHistory,
    [] {
      return std::vector{seatsSyntax(), postsSyntax(), alertsSyntax(), pruneSyntax(), statsSyntax()};
    },
    "what the history file keeps:"};

}  // namespace corvaly::cli
