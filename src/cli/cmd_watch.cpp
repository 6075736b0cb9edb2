#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <iostream>
#include <optional>
#include <variant>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/depart_window_args.h"
#include "cli/history_keeping.h"
#include "cli/output.h"
#include "cli/remaining_query_refusal.h"
#include "core/alert_command.h"
#include "core/gbk.h"
#include "core/quit_signals.h"
#include "history/history_recording.h"
#include "notify/channel_delivery.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_query_check.h"
#include "remaining/seat_watch.h"

namespace corvaly::cli {

namespace {

struct WatchArgs {
  std::string from, to, date;  // GBK
  SeatWatchScope scope;
  std::optional<int> interval;
  bool once = false;
};

constexpr const char* kSeatsWanted = "a comma list of 硬座,软座,硬卧,软卧,站票";

std::vector<int> readSeats(const std::string& list) {
  std::vector<int> seats;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    const std::optional<int> index = seatClassIndex(name);
    if (!index) throw wants("--seats", kSeatsWanted);
    if (std::find(seats.begin(), seats.end(), *index) == seats.end()) seats.push_back(*index);
    start = comma + 1;
  }
  return seats;
}

WatchArgs readArgs(const std::vector<std::string>& words) {
  std::vector<OptionSyntax> options = departOptions();
  options.insert(options.end(),
                 {{.name = "--train", .kind = ValueKind::Text, .what = "a train", .repeatable = true},
                  {.name = "--seats", .kind = ValueKind::Text, .what = kSeatsWanted},
                  {.name = "--interval",
                   .kind = ValueKind::WholeNumber,
                   .least = Settings::kLeastWatchIntervalSeconds,
                   .unit = "seconds"},
                  {.name = "--once"}});
  const ReadArguments args = readArguments(
      {"watch", options, {{.name = "FROM"}, {.name = "TO"}, {.name = "DATE", .kind = ValueKind::Date}}},
      words);
  WatchArgs out;
  out.from = argToGbk(args.words()[0]);
  out.to = argToGbk(args.words()[1]);
  out.date = argToGbk(args.words()[2]);
  out.scope.classFilter = std::string(kInitialClassFilter);
  for (const std::string& train : args.values("--train")) out.scope.trains.push_back(argToGbk(train));
  if (const std::optional<std::string> seats = args.value("--seats"))
    out.scope.seatClasses = readSeats(*seats);
  else
    for (int i = 0; i < kSeatClassCount; ++i) out.scope.seatClasses.push_back(i);
  out.scope.window = departWindow(args);
  out.interval = args.number("--interval");
  out.once = args.given("--once");
  return out;
}

// One hit on one line, written out at once: TSV, or a JSON object.
void printHit(const Context& ctx, const QDateTime& time,
              const std::vector<std::pair<std::string, std::string>>& fields) {
  const QString when = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (ctx.json) {
    QJsonObject object{{QStringLiteral("time"), when}};
    for (const auto& [name, value] : fields) object.insert(QString::fromStdString(name), toQString(value));
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
  } else {
    std::cout << when.toStdString();
    for (const auto& field : fields) std::cout << '\t' << escapeTsvField(gbkToUtf8(field.second));
  }
  std::cout << std::endl;
}

// After the first whole pass: a watched train that is not listed, or that
// does not sell some of the watched classes, would otherwise be waited for in
// silence.
void sayWhatTheTrainsDoNotSell(const std::vector<RemainingTicketRow>& rows, const SeatWatchScope& scope) {
  for (const std::string& train : scope.trains) {
    if (!listsTrain(rows, train)) {
      std::cerr << "corvaly-cli: " << gbkToUtf8(train) << " is not listed for this route and date"
                << std::endl;
      continue;
    }
    const std::vector<int> unsold = unsoldSeatClasses(rows, train, scope.seatClasses);
    if (unsold.empty()) continue;
    std::cerr << "corvaly-cli: " << gbkToUtf8(train) << " does not sell";
    for (std::size_t i = 0; i < unsold.size(); ++i)
      std::cerr << (i ? ", " : " ") << kSeatClasses[unsold[i]].name;
    std::cerr << std::endl;
  }
}

}  // namespace

// Prints every hit of the watch until SIGINT, or the first with --once.
int cmdWatch(Context& ctx) {
  const WatchArgs args = readArgs(ctx.args);
  const RemainingQueryCheck checked =
      prepareRemainingQuery({args.from, args.to, args.date, ""}, ctx.settings.remainingTicketHost, ctx.clock);
  if (const auto* problem = std::get_if<RemainingInputProblem>(&checked))
    return refuseRemainingQuery(*problem);
  const PreparedRemainingQuery& query = std::get<PreparedRemainingQuery>(checked);
  SeatWatchJob job;
  job.address = query.address;
  job.hostName = ctx.settings.remainingTicketHost;
  job.date = query.date;
  job.limits = ctx.settings.fetchLimits;
  job.shared = std::make_shared<SharedState>();
  job.scope = args.scope;
  job.intervalSeconds = args.interval.value_or(ctx.settings.watchIntervalSeconds);
  job.fromStation = args.from;
  job.toStation = args.to;
  job.scheduler = ctx.scheduler.get();
  const std::vector<Channel> channels = readChannels(ctx.settings);
  if (const std::string warning = secretsExposedWarning(ctx.settings, channels); !warning.empty())
    std::cerr << "corvaly-cli: " << warning << std::endl;

  // Blocked before the first worker starts, which inherits the mask.
  const QuitSignals quitSignals;
  QEventLoop loop;
  AlertRunner alerts(QString::fromStdString(ctx.settings.alertCommand), ctx.clock);
  ChannelDelivery channelDelivery(channels, ctx.settings.fetchLimits, ctx.clock);
  channelDelivery.listenTo(alerts);
  const HistoryKeeping history(ctx);
  SeatWatch watcher(job, ctx.clock);
  if (HistoryWriter* writer = history.writer()) {
    recordWatchPasses(watcher, *writer);
    recordAlerts(alerts, *writer);
    recordAlerts(channelDelivery, *writer);
  }
  int hits = 0;
  bool stopping = false;
  // Ends once the pass in flight has let go of its workers and the alert of
  // the last hit has run and reached its channels or failed once (a retry
  // is not waited for); a second signal does not wait for the alert.
  const auto endIfSettled = [&] {
    if (stopping && !watcher.busy() && alerts.idle() && !channelDelivery.busy()) loop.quit();
  };
  const auto stop = [&] {
    if (stopping && !watcher.busy()) loop.quit();
    stopping = true;
    watcher.stop();
    channelDelivery.stopRetrying();
    endIfSettled();
  };
  QObject::connect(&alerts, &AlertRunner::failed,
                   [](const QString& message) { printMessage(message.toStdString()); });
  QObject::connect(&alerts, &AlertRunner::ended, endIfSettled);
  QObject::connect(&channelDelivery, &ChannelDelivery::reported, [](const ChannelReport& report) {
    std::cerr << "corvaly-cli: " << report.text().toStdString() << std::endl;
  });
  QObject::connect(&channelDelivery, &ChannelDelivery::settled, endIfSettled);
  QObject::connect(&watcher, &SeatWatch::settled, endIfSettled);
  QObject::connect(&watcher, &SeatWatch::hitsFound, [&](const std::vector<SeatHit>& found) {
    if (stopping) return;
    for (const SeatHit& hit : found) printHit(ctx, ctx.clock.now(), seatHitFields(hit, job.date));
    hits += static_cast<int>(found.size());
    alerts.alert(QStringLiteral("watch"), seatHitRows(found, job.date));
    if (args.once) stop();
  });
  bool trainsChecked = false;
  QObject::connect(&watcher, &SeatWatch::passEnded, [&](bool succeeded, const QString& error) {
    if (succeeded && !trainsChecked) {
      trainsChecked = true;
      sayWhatTheTrainsDoNotSell(watcher.lastPassRows(), job.scope);
    }
    if (succeeded || stopping) return;
    printMessage(error.toStdString() + "; the watch tries again at " +
                 watcher.nextPassAt().toString(QStringLiteral("HH:mm:ss")).toStdString() +
                 ": check remainingTicketHost in the settings file and the network");
  });
  QSocketNotifier onSignal(quitSignals.fd(), QSocketNotifier::Read);
  QObject::connect(&onSignal, &QSocketNotifier::activated, [&] {
    quitSignals.take();
    stop();
  });

  watcher.start();
  loop.exec();
  return hits > 0 ? kOk : kNoHits;
}

}  // namespace corvaly::cli
