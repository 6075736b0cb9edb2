#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <iostream>
#include <optional>
#include <variant>

#include "cli/commands.h"
#include "cli/depart_window_args.h"
#include "cli/output.h"
#include "cli/remaining_query_refusal.h"
#include "core/alert_command.h"
#include "core/gbk.h"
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

std::vector<int> readSeats(const std::string& list) {
  std::vector<int> seats;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    const std::optional<int> index = seatClassIndex(name);
    if (!index) throw UsageError{"--seats: \"" + name + "\" is none of 硬座,软座,硬卧,软卧,站票"};
    if (std::find(seats.begin(), seats.end(), *index) == seats.end()) seats.push_back(*index);
    start = comma + 1;
  }
  return seats;
}

WatchArgs readArgs(const std::vector<std::string>& args) {
  WatchArgs out;
  out.scope.classFilter = std::string(kInitialClassFilter);
  for (int i = 0; i < kSeatClassCount; ++i) out.scope.seatClasses.push_back(i);
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    const bool valued = option == "--train" || option == "--seats" || option == "--interval";
    if (valued && i + 1 >= args.size()) throw UsageError{option + " wants a value"};
    if (option == "--train") {
      out.scope.trains.push_back(argToGbk(args[++i]));
    } else if (option == "--seats") {
      out.scope.seatClasses = readSeats(args[++i]);
    } else if (option == "--interval") {
      const std::string& text = args[++i];
      size_t used = 0;
      try {
        out.interval = std::stoi(text, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != text.size() || *out.interval < Settings::kLeastWatchIntervalSeconds)
        throw UsageError{"--interval " + text +
                         ": watchIntervalSeconds wants a whole number of seconds from " +
                         std::to_string(Settings::kLeastWatchIntervalSeconds) + " up"};
    } else if (option == "--once") {
      out.once = true;
    } else if (!readDepartOption(args, i, out.scope.window)) {
      if (option.starts_with("--")) throw UsageError{"unknown option " + option};
      positional.push_back(option);
    }
  }
  if (positional.size() != 3) throw UsageError{"watch wants FROM TO DATE"};
  out.from = argToGbk(positional[0]);
  out.to = argToGbk(positional[1]);
  out.date = argToGbk(positional[2]);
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

// SIGINT and SIGTERM as readable bytes of a descriptor, so that the event
// loop sees them; blocked before the first worker starts, which inherits it.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
    fd_ = signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~StopSignals() {
    if (fd_ >= 0) close(fd_);
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int fd() const { return fd_; }
  void drain() const {
    signalfd_siginfo info;
    while (read(fd_, &info, sizeof info) == sizeof info) {
    }
  }

 private:
  sigset_t set_, old_;
  int fd_ = -1;
};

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

  const StopSignals stopSignals;
  QEventLoop loop;
  AlertRunner alerts(QString::fromStdString(ctx.settings.alertCommand), ctx.clock);
  SeatWatch watcher(job, ctx.clock);
  int hits = 0;
  bool stopping = false;
  // Ends once the pass in flight has let go of its workers and the alert of
  // the last hit has run; a second signal does not wait for the alert.
  const auto endIfSettled = [&] {
    if (stopping && !watcher.busy() && alerts.idle()) loop.quit();
  };
  const auto stop = [&] {
    if (stopping && !watcher.busy()) loop.quit();
    stopping = true;
    watcher.stop();
    endIfSettled();
  };
  QObject::connect(&alerts, &AlertRunner::failed, [](const QString& message) {
    std::cerr << "corvaly-cli: " << message.toStdString() << std::endl;
  });
  QObject::connect(&alerts, &AlertRunner::ended, endIfSettled);
  QObject::connect(&watcher, &SeatWatch::settled, endIfSettled);
  QObject::connect(&watcher, &SeatWatch::hitsFound, [&](const std::vector<SeatHit>& found) {
    if (stopping) return;
    for (const SeatHit& hit : found) printHit(ctx, ctx.clock.now(), seatHitFields(hit, job.date));
    hits += static_cast<int>(found.size());
    alerts.alert(QStringLiteral("watch"), seatHitRows(found, job.date));
    if (args.once) stop();
  });
  QObject::connect(&watcher, &SeatWatch::passEnded, [&](bool succeeded, const QString& error) {
    if (succeeded || stopping) return;
    std::cerr << "corvaly-cli: " << kRemainingFailedText << " " << error.toStdString() << "; next pass at "
              << watcher.nextPassAt().toString(QStringLiteral("HH:mm:ss")).toStdString() << std::endl;
  });
  QSocketNotifier onSignal(stopSignals.fd(), QSocketNotifier::Read);
  QObject::connect(&onSignal, &QSocketNotifier::activated, [&] {
    stopSignals.drain();
    stop();
  });

  watcher.start();
  loop.exec();
  return hits > 0 ? kOk : kNoHits;
}

}  // namespace corvaly::cli
