// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/watch_session.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QSocketNotifier>
#include <algorithm>
#include <iostream>
#include <set>

#include "cli/history_keeping.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "core/quit_signals.h"
#include "fetch/host_pace.h"
#include "resale/resale_record.h"
#include "watch/saved_search_list.h"
#include "watch/travel_dates.h"
#include "watch/watch_file_watcher.h"
#include "watch/watch_run_lock.h"
#include "watch/watch_store.h"

namespace corvaly::cli {

namespace {

// One hit on one line, written out at once: TSV, or a JSON object.
// `nameKey`: the JSON member of the name, the watch's or the search's.
void printHit(const Context& ctx, const QDateTime& time, const std::string* name,
              const std::vector<std::pair<std::string, std::string>>& fields, const char* nameKey = "watch") {
  const QString when = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (ctx.json) {
    QJsonObject object{{QStringLiteral("time"), when}};
    if (name) object.insert(QLatin1String(nameKey), toQString(*name));
    for (const auto& [field, value] : fields) object.insert(QString::fromStdString(field), toQString(value));
    std::cout << jsonRecord(object);
  } else {
    if (name) std::cout << escapeTsvField(gbkToUtf8(*name)) << '\t';
    std::cout << when.toStdString();
    for (const auto& field : fields) std::cout << '\t' << escapeTsvField(gbkToUtf8(field.second));
  }
  std::cout << std::endl;
}

// After the first whole pass of a day: a watched train that is not listed,
// or that does not sell some of the watched classes, would otherwise be
// waited for in silence.
void sayWhatTheTrainsDoNotSell(const std::string& about, const std::vector<RemainingTicketRow>& rows,
                               const SeatWatchScope& scope) {
  for (const std::string& train : scope.trains) {
    if (!listsTrain(rows, train)) {
      printMessage(about + gbkToUtf8(train) + " is not listed for this route and date");
      continue;
    }
    const std::vector<int> unsold = unsoldSeatClasses(rows, train, scope.seatClasses);
    if (unsold.empty()) continue;
    std::string message = about + gbkToUtf8(train) + " does not sell";
    for (std::size_t i = 0; i < unsold.size(); ++i)
      message += (i ? ", " : " ") + std::string(kSeatClasses[unsold[i]].name);
    printMessage(message);
  }
}

// " (corvaly, pid 1234)", or nothing before the holder has written itself.
std::string holderText(const WatchRunHolder& holder) {
  return holder.pid > 0 ? " (" + holder.program.toStdString() + ", pid " + std::to_string(holder.pid) + ")"
                        : std::string();
}

// The fields of a new post's alert row, in the order resale prints them.
std::vector<std::pair<std::string, std::string>> postFields(const QJsonObject& row) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const ResaleColumnInfo& column : kResaleColumns) fields.emplace_back(column.name, std::string());
  fields.emplace_back("postURL", std::string());
  fields.emplace_back("sourceName", std::string());
  for (auto& [name, value] : fields) value = fromQString(row.value(QString::fromStdString(name)).toString());
  return fields;
}

// The saved searches of the list followed run beside its watches, by
// their own turn; their new posts are printed as they are alerted, and
// counted in `posts`.
void runSavedSearches(Context& ctx, const QString& path, int& posts) {
  openSearchesBeside(ctx, path, [&ctx, &posts](const std::string& name, const QJsonObject& row) {
    printHit(ctx, ctx.clock.now(), &name, postFields(row), "search");
    ++posts;
  });
}

}  // namespace

SavedSearchList& openSearchesBeside(Context& ctx, const QString& path,
                                    std::function<void(const std::string& name, const QJsonObject& row)> told) {
  Engine& engine = *ctx.engine;
  SavedSearchList& searches = engine.openSavedSearches(path);
  QObject::connect(&searches, &SavedSearchList::postsFound,
                   [&engine, told = std::move(told)](const std::string& name, const QJsonArray& rows) {
                     if (engine.watchesEnding()) return;
                     for (const QJsonValue& row : rows) told(name, row.toObject());
                   });
  QObject::connect(&searches, &SavedSearchList::failed,
                   [](const QString&, const QString& detail) { printMessage(detail.toStdString()); });
  // Said once for each program found running them, the first one found
  // as the list was opened.
  const auto said = std::make_shared<std::optional<WatchRunHolder>>();
  const auto sayHolder = [&searches, &engine, said] {
    const std::optional<WatchRunHolder>& holder = searches.runElsewhere();
    if (holder == *said) return;
    *said = holder;
    if (!holder || engine.watchesEnding()) return;
    printMessage("the saved searches are run by another Corvaly" + holderText(*holder) +
                 ": this one waits and runs them when that one ends");
  };
  QObject::connect(&searches, &SavedSearchList::changed, sayHolder);
  sayHolder();
  return searches;
}

std::string postLine(const QJsonObject& row) {
  std::string line;
  for (const auto& [field, value] : postFields(row))
    if (!value.empty()) line += (line.empty() ? "" : " ") + gbkToUtf8(value);
  return line;
}

int runWatchSession(Context& ctx, const std::vector<SavedWatch>& watches, const WatchSessionForm& form) {
  Engine& engine = *ctx.engine;
  std::vector<Channel> channels = readChannels(ctx.settings);
  if (const std::string warning = secretsExposedWarning(ctx.settings, channels); !warning.empty())
    printMessage(warning);
  const bool severalDays = watches.size() == 1 && watches.front().dates.size() > 1;
  // "NAME: ", "2026-12-24: " or nothing before what a pass says.
  const auto about = [&](const SeatWatchJob& job) {
    if (form.nameFirst) return gbkToUtf8(job.name) + " " + job.date + ": ";
    return severalDays ? job.date + ": " : std::string();
  };

  // Blocked before the first worker starts, which inherits the mask.
  const QuitSignals quitSignals;
  QEventLoop loop;
  engine.openChannels(std::move(channels));
  HistoryKeeping history(ctx);
  WatchRunner& runner = engine.openWatchRunner();
  int hits = 0;
  bool alertFailed = false;    // a delivery of an alert failed for good
  bool waitTold = false;       // the wait for the retries has been announced
  // After the hit of --once a failed delivery has its retries; a stop
  // because every day has passed waits for no retry.
  QObject::connect(&engine, &Engine::watchesEnded, &loop, &QEventLoop::quit);
  QObject::connect(&engine, &Engine::alertFailed,
                   [](const QString& message) { printMessage(message.toStdString()); });
  QObject::connect(&engine, &Engine::channelReported, [&](const ChannelReport& report) {
    printMessage(report.text().toStdString());
    if (report.final && !report.arrived) alertFailed = true;
    if (!report.final && engine.waitingForRetries() && !waitTold) {
      waitTold = true;
      printMessage("the watch waits for the alert's next tries, at most 6 minutes: Ctrl-C ends the wait");
    }
  });
  QObject::connect(&runner, &WatchRunner::refused, [](const SavedWatch& watch, const QString& why) {
    printMessage(gbkToUtf8(watch.name) + ": " + why.toStdString() + ": correct the watch");
  });
  // The engine has raised the hit's alert already.
  QObject::connect(
      &engine, &Engine::hitsFound, [&](const SeatWatchJob& job, const std::vector<SeatHit>& found) {
        for (const SeatHit& hit : found)
          printHit(ctx, ctx.clock.now(), form.nameFirst ? &job.name : nullptr, seatHitFields(hit, job.date));
        hits += static_cast<int>(found.size());
        if (form.once) engine.endWatches(WatchesEnd::AfterRetries);
      });
  std::set<std::pair<std::string, std::string>> trainsChecked;  // (name, day)
  QObject::connect(&engine, &Engine::passEnded,
                   [&](const SeatWatchJob& job, bool succeeded, const QString& error) {
                     const SeatWatch* watch = nullptr;
                     for (const SeatWatch* w : runner.seatWatches().watches())
                       if (w->job().name == job.name && w->job().date == job.date) watch = w;
                     if (succeeded && trainsChecked.emplace(job.name, job.date).second && watch)
                       sayWhatTheTrainsDoNotSell(about(job), watch->lastPassRows(), job.scope);
                     if (succeeded || engine.watchesEnding()) return;
                     const QDateTime next = watch ? watch->nextPassAt() : QDateTime();
                     // A site that refuses its callers is waited for: the settings are not at fault.
                     const std::string host = paceHostOf(job.address);
                     const auto coolDowns = ctx.scheduler->coolDowns();
                     const bool coolingDown = std::any_of(coolDowns.begin(), coolDowns.end(),
                                                          [&](const auto& entry) { return entry.first == host; });
                     printMessage(about(job) + error.toStdString() + "; the watch tries again at " +
                                  next.toString(QStringLiteral("HH:mm:ss")).toStdString() +
                                  (coolingDown ? ": the site refuses callers for now; nothing is sent to it until then"
                                               : ": check remainingTicketHost in the settings file and the network"));
                   });
  // Said once, and again when the interval the budget keeps changes.
  std::optional<PaceShortfall> shortfallSaid;
  QObject::connect(&runner, &WatchRunner::changed, [&] {
    const std::optional<PaceShortfall> shortfall = runner.paceShortfall();
    if (shortfall && shortfall != shortfallSaid && !engine.watchesEnding())
      printMessage("at " + std::to_string(shortfall->maxRequestsPerMinute) +
                   (shortfall->maxRequestsPerMinute == 1 ? " request" : " requests") +
                   " a minute each watched day can be asked only every " +
                   std::to_string(shortfall->intervalSeconds) +
                   " seconds, and the days take their turns at that pace: watch fewer days, or raise "
                   "maxRequestsPerMinute in the settings file if the site allows it");
    shortfallSaid = shortfall;
  });
  // A watch whose days have all passed has ended; the run ends with the last.
  QObject::connect(&runner, &WatchRunner::changed, [&] {
    if (!engine.watchesEnding() && runner.seatWatches().count() == 0 && form.followFile.isEmpty()) {
      printMessage("every day of the watch has passed");
      engine.endWatches(WatchesEnd::Now);
    }
  });
  QSocketNotifier onSignal(quitSignals.fd(), QSocketNotifier::Read);
  QObject::connect(&onSignal, &QSocketNotifier::activated, [&] {
    quitSignals.take();
    engine.endWatches(WatchesEnd::Quit);
  });

  // A list followed is run by one program at a time: this one waits while
  // another runs it, keeping up with its edits, and takes over when it ends.
  std::optional<WatchStore> store;
  std::optional<WatchFileWatcher> fileWatcher;
  std::optional<WatchRunLock> runLock;
  std::vector<SavedWatch> latest = watches;
  if (!form.followFile.isEmpty()) {
    store.emplace(form.followFile, ctx.clock);
    fileWatcher.emplace(form.followFile);
    runLock.emplace(form.followFile);
    QObject::connect(&*fileWatcher, &WatchFileWatcher::changed, [&] {
      if (engine.watchesEnding()) return;
      const WatchFileRead read = store->read();
      if (read.fault) {
        printMessage(read.fault->text().toStdString() + ": the watches go on as they were");
        return;
      }
      latest = read.watches;
      if (runLock->held()) runner.follow(latest);
    });
    QObject::connect(&*runLock, &WatchRunLock::holderChanged, [&] {
      const std::optional<WatchRunHolder>& holder = runLock->holder();
      if (!holder || engine.watchesEnding()) return;
      printMessage("the watch list is run by another Corvaly" + holderText(*holder) +
                   ": this one waits and runs it when that one ends");
    });
    QObject::connect(&*runLock, &WatchRunLock::taken, [&] {
      if (engine.watchesEnding()) return;
      printMessage("the other Corvaly has ended: this one runs the watch list now");
      runner.follow(latest);
    });
  }
  if (!form.followFile.isEmpty()) runSavedSearches(ctx, form.followFile, hits);
  if (!runLock || runLock->claim()) runner.follow(watches);
  if (!engine.watchesEnding()) loop.exec();
  if (hits == 0) return history.finish(kNoHits);
  return history.finish(form.once && alertFailed ? kAlertNotSent : kOk);
}

}  // namespace corvaly::cli
