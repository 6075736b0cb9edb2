// SPDX-License-Identifier: GPL-3.0-or-later
// serve: the saved watches and searches run as `watches run` runs them, with the web page
// and the JSON interface on serveAddress; --set-password and --new-token
// set its logins.

#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <iostream>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/history_keeping.h"
#include "cli/output.h"
#include "cli/watch_session.h"
#include "core/atomic_file.h"
#include "core/gbk.h"
#include "core/quit_signals.h"
#include "server/home_server.h"
#include "server/listen_address.h"
#include "server/login_secrets.h"
#include "watch/saved_watch_list.h"
#include "watch/watch_store.h"

namespace corvaly::cli {

namespace {

CommandSyntax syntax() {
  return {"serve",
          {{.name = "--set-password"}, {.name = "--new-token"}},
          {},
          "runs the saved watches and searches and serves their web page and JSON\n"
          "interface on serveAddress until SIGTERM; --set-password asks for the\n"
          "page's password, --new-token prints a new token for scripts once"};
}

// The logins beside the watch list, in the user's settings folder.
QString loginsPath(const Settings& settings) {
  return QFileInfo(watchListPath(settings)).absoluteDir().filePath(QStringLiteral("serve-logins.json"));
}

// One line of the terminal, not shown while typed.
std::string readHidden(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  termios before{};
  ::tcgetattr(STDIN_FILENO, &before);
  termios hidden = before;
  hidden.c_lflag &= ~tcflag_t(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
  std::string line;
  std::getline(std::cin, line);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
  std::cerr << '\n';
  return line;
}

// Asked twice on a terminal; one line of stdin otherwise. None after a message.
std::optional<std::string> askPassword() {
  std::string password;
  if (::isatty(STDIN_FILENO)) {
    password = readHidden("new password for the web page: ");
    if (readHidden("the same again: ") != password) {
      printMessage("the two passwords differ: nothing was changed");
      return std::nullopt;
    }
  } else {
    std::getline(std::cin, password);
  }
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) {
    printMessage("an empty password is no login: nothing was changed");
    return std::nullopt;
  }
  return password;
}

int changeLogins(LoginSecrets& logins, bool setPassword, bool newToken) {
  std::optional<std::string> password;
  if (setPassword && !(password = askPassword())) return kRefused;
  std::string token;
  try {
    if (password) logins.setPassword(*password);
    if (newToken) token = logins.addToken();
    logins.save();
  } catch (const LoginSecretsError& e) {
    printMessage(e.what());
    return kFetchFailed;
  } catch (const FileWriteError& e) {
    printMessage(std::string(e.what()) + ": nothing was changed");
    return kFetchFailed;
  }
  if (password) printMessage("the web page's password is set; it is kept only as a slow hash");
  if (newToken) {
    printMessage("a new token for scripts, shown only now (send it as \"Authorization: Bearer TOKEN\"):");
    std::cout << token << std::endl;
  }
  return kOk;
}

// What the session does, one line each on stderr.
void logSession(Engine& engine, SavedWatchList& list) {
  QObject::connect(&engine, &Engine::hitsFound, [](const SeatWatchJob& job, const std::vector<SeatHit>& hits) {
    for (const SeatHit& hit : hits)
      printMessage(gbkToUtf8(job.name) + ": seats: " + seatHitLine(hit, job.date).toStdString());
  });
  QObject::connect(&engine, &Engine::passEnded, [](const SeatWatchJob& job, bool succeeded, const QString& error) {
    if (!succeeded) printMessage(gbkToUtf8(job.name) + " " + job.date + ": " + error.toStdString());
  });
  QObject::connect(&engine, &Engine::channelReported,
                   [](const ChannelReport& report) { printMessage(report.text().toStdString()); });
  QObject::connect(&engine, &Engine::alertFailed, [](const QString& message) { printMessage(message.toStdString()); });
  QObject::connect(&list, &SavedWatchList::failed, [](const QString&, const QString& detail) {
    printMessage("watch list: " + detail.toStdString());
  });
  QObject::connect(&list.runner(), &WatchRunner::refused, [](const SavedWatch& watch, const QString& why) {
    printMessage(gbkToUtf8(watch.name) + ": " + why.toStdString() + ": correct the watch");
  });
}

}  // namespace

int cmdServe(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  std::optional<LoginSecrets> logins;
  try {
    logins = LoginSecrets::load(loginsPath(ctx.settings));
  } catch (const LoginSecretsError& e) {
    printMessage(std::string(e.what()) + ": correct or remove the file, then set a password again");
    return kRefused;
  }
  if (args.given("--set-password") || args.given("--new-token"))
    return changeLogins(*logins, args.given("--set-password"), args.given("--new-token"));

  const std::optional<ListenAddress> address = readListenAddress(ctx.settings.serveAddress);
  if (!address) {
    printMessage("serveAddress wants host:port (or [IPv6]:port) with a port from 1 to 65535: correct the settings file");
    return kRefused;
  }
  if (!isLoopbackOnly(*address) && !logins->hasAnyLogin()) {
    printMessage("serveAddress " + ctx.settings.serveAddress +
                 " reaches other machines: set a password first (corvaly-cli serve --set-password) or make a "
                 "token (corvaly-cli serve --new-token)");
    return kRefused;
  }

  Engine& engine = *ctx.engine;
  std::vector<Channel> channels = readChannels(ctx.settings);
  if (const std::string warning = secretsExposedWarning(ctx.settings, channels); !warning.empty())
    printMessage(warning);
  // Blocked before the first thread starts, which inherits the mask.
  const QuitSignals quitSignals;
  engine.openChannels(std::move(channels));
  HistoryKeeping history(ctx);
  SavedWatchList& list = engine.openSavedWatches(watchListPath(ctx.settings));
  if (!list.fault().isEmpty()) printMessage(list.fault().toStdString());
  logSession(engine, list);
  // The saved searches of the same file, as `watches run` runs them.
  openSearchesBeside(ctx, watchListPath(ctx.settings), [](const std::string& name, const QJsonObject& row) {
    printMessage(gbkToUtf8(name) + ": new post: " + postLine(row));
  });

  HomeServer server(engine, list, std::move(*logins));
  QObject::connect(&server, &HomeServer::logLine, [](const QString& line) { printMessage(line.toStdString()); });
  if (!server.listen(*address)) {
    printMessage("cannot listen on " + ctx.settings.serveAddress +
                 ": another program uses the port, or the address is not this machine's");
    return history.finish(kFetchFailed);
  }
  list.servePage(server.pageAddress());
  if (list.runElsewhere())
    printMessage("the watch list is run by another Corvaly: this one serves it and runs it when that one ends");
  printMessage("serving the watch list on " + ctx.settings.serveAddress + "; the page:");
  std::cout << server.pageAddress().toStdString() << std::endl;

  QEventLoop loop;
  QObject::connect(&engine, &Engine::watchesEnded, &loop, &QEventLoop::quit);
  QSocketNotifier onSignal(quitSignals.fd(), QSocketNotifier::Read);
  QObject::connect(&onSignal, &QSocketNotifier::activated, [&] {
    quitSignals.take();
    printMessage("ending: the page stops, the history is written");
    server.stop();
    engine.endWatches(WatchesEnd::Quit);
  });
  loop.exec();
  return history.finish(kOk);
}

const Command kServeCommand{"serve", cmdServe, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
