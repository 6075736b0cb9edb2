// SPDX-License-Identifier: GPL-3.0-or-later
// corvaly-cli: the engine of the desktop program, headless, for scripts.

#include <QCoreApplication>
#include <QDateTime>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/settings.h"
#include "core/version.h"
#include "fetch/http_fetch.h"
#include "remaining/remaining_filter.h"

using namespace corvaly;
using namespace corvaly::cli;

namespace {

struct Command {
  const char* name;
  int (*run)(Context&);
  const char* usage;
};

const Command kCommands[] = {
    {"pinyin", cmdPinyin, "pinyin [--flags N] [--max N] TEXT...   pinyin of each TEXT"},
    {"fetch", cmdFetch, "fetch [--http] ADDRESS                 the body as fetched, raw"},
    {"suggest", cmdSuggest, "suggest TEXT                           station names offered for TEXT"},
    {"parse", cmdParse, "parse yp|pages|zz|cc|sp58|sphuoche|sphuochepiao FILE   read a fetched page"},
    {"yp", cmdYp,
     "yp FROM TO DATE [TRAIN] [--classes LETTERS] [--depart-after HH:MM] [--depart-before HH:MM]\n"
     "   [--with-seats [N]]                    remaining tickets; --with-seats: only the trains with\n"
     "                                         N seats (1 if not given) or 有 left in some class"},
    {"longer", cmdLonger,
     "longer FROM TO DATE TRAIN [--pairs N] [--shorter]\n"
     "                                         when TRAIN is sold out from FROM to TO: its wider\n"
     "                                         pairs (from a stop before FROM, to one after TO),\n"
     "                                         nearest first, at most N (longerPairs, default 6);\n"
     "                                         each line what to buy (买) and to ride (乘), the\n"
     "                                         seats, the extra stops and km; --shorter adds pairs\n"
     "                                         ending before TO (需上车补票: pay the rest on board)"},
    {"transfer", cmdTransfer,
     "transfer FROM TO DATE [--via STATION]... [--min-change M] [--max-change M] [--plans N]\n"
     "                                         a change of trains: plans of two legs with seats,\n"
     "                                         the second leaving between M minutes (30 and 360 by\n"
     "                                         default; 90 at least between two stations of one\n"
     "                                         city) after the first arrives, earliest arrival\n"
     "                                         first, at most N (10); without --via the places to\n"
     "                                         change are where most direct trains stop"},
    {"watch", cmdWatch,
     "watch FROM TO DATE [--train T]... [--seats 硬座,软座,硬卧,软卧,站票] [--depart-after HH:MM]\n"
     "      [--depart-before HH:MM] [--min-seats N] [--name TEXT] [--interval S] [--once]\n"
     "                                         a line for each train, day and class whose seats\n"
     "                                         appear; DATE may be a comma list or FIRST..LAST;\n"
     "                                         ends on SIGINT: 0 after hits, 3 without"},
    {"watches", cmdWatches,
     "watches list|add|remove|pause|resume|run [NAME]... [FROM TO DATE] [--train T]...\n"
     "      [--seats LIST] [--depart-after HH:MM] [--depart-before HH:MM] [--min-seats N]\n"
     "      [--name TEXT] [--interval S] [--ring MINUTES [--ring-in-quiet-hours]]\n"
     "                                         the saved watch list (watches.json beside the\n"
     "                                         settings): list it; add FROM TO DATE with the options\n"
     "                                         of watch; remove, pause or resume the NAMEd watches;\n"
     "                                         run every running one until SIGINT, its hits as watch\n"
     "                                         prints them with the watch's name first"},
    {"zz", cmdZz, "zz FROM TO                             timetable: trains between two stations"},
    {"cc", cmdCc, "cc TRAIN                               timetable: stops of a train"},
    {"resale", cmdResale,
     "resale [--from S] [--to S] [--train T] [--date D] [--seat CHOICE] [--passes N] [--interval MS]\n"
     "                                         transfer posts of the three boards, after N passes"},
    {"update-parse", cmdUpdateParse,
     "update-parse FILE                      the release's address if FILE announces a newer one"},
    {"update-check", cmdUpdateCheck,
     "update-check                           the same against the update server"},
    {"notify-test", cmdNotifyTest,
     "notify-test [NAME]...                  a test alert to each named alert channel (all enabled\n"
     "                                         ones by default): name, type, ok or failed, reason"},
    {"history", cmdHistory,
     "history seats|posts|alerts|prune|stats ...  what the history file keeps:\n"
     "    history seats FROM TO DATE [--train T] [--class C] [--since TIME]\n"
     "                                         seat counts: time, route, train, class, seats, hit\n"
     "    history posts [--from S] [--to S] [--since TIME]\n"
     "                                         resale posts collected, with when first seen; a\n"
     "                                         city's station takes in its others (北京: 北京南)\n"
     "    history alerts [--since TIME]        alerts delivered: time, kind, target, result\n"
     "    history prune                        removes the rows older than historyDays now\n"
     "    history stats                        the file's size in bytes, its rows by kind, its\n"
     "                                         oldest and newest day, and the size projected at\n"
     "                                         historyDays for the watches running now"},
};

void printClassLetters(std::ostream& out) {
  out << "Train classes (yp --classes LETTERS, e.g. --classes DZT):\n ";
  for (const TrainClassBox& box : kTrainClassBoxes) out << ' ' << box.letter << ' ' << box.caption;
  out << "\n  A train counts in the class of its number's first letter, and G takes in the\n"
         "  C trains as well: --classes G shows the intercity trains too, --classes C\n"
         "  those alone. A number that starts with a digit counts as P. Without\n"
         "  --classes every class is shown.\n";
}

// Each key on a line of its own, what it sets below it, wrapped to the
// terminal's usual width.
void printSettingsKeys(std::ostream& out) {
  out << "Settings (KEY=VALUE lines of the settings file, each optional):\n";
  constexpr std::string_view kIndent = "      ";
  constexpr size_t kWidth = 79;
  for (const SettingsKey& key : settingsKeys()) {
    out << "  " << key.name << '\n';
    std::string line;
    std::istringstream words(key.about);
    for (std::string word; words >> word;) {
      if (!line.empty() && kIndent.size() + line.size() + 1 + word.size() > kWidth) {
        out << kIndent << line << '\n';
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    out << kIndent << line << '\n';
  }
  out << "  [notify.NAME]\n"
      << kIndent << "a section per alert channel, its type= and the keys of that type\n"
      << kIndent << "(the example settings file names them); try them with notify-test\n";
}

void printHelp(std::ostream& out) {
  out << "Usage: corvaly-cli [--config FILE] [--now \"YYYY-MM-DD HH:MM:SS\"] [--json] COMMAND ...\n\n"
         "Finds railway tickets in mainland China from the command line, with the engine\n"
         "of the desktop program corvaly and its settings.\n\n"
         "Options:\n"
         "  --config FILE   read the settings from FILE (an INI file) instead of the\n"
         "                  user's settings file\n"
         "  --now \"YYYY-MM-DD HH:MM:SS\"\n"
         "                  take this as the present time (which days have passed)\n"
         "  --json          print the records as one JSON array of objects keyed by\n"
         "                  field name, instead of lines\n"
         "  --help          print this help and exit\n"
         "  --version       print the version and exit\n\n"
         "Output: UTF-8 on standard output, one record per line, fields separated by\n"
         "a TAB (a TAB, line feed, carriage return, backslash or zero byte inside a\n"
         "field is written as \\t \\n \\r \\\\ \\0); no header line. Messages go to\n"
         "standard error, each begun with \"corvaly-cli:\".\n\n";
  printClassLetters(out);
  out << '\n';
  printSettingsKeys(out);
  out << "\nExit status:\n"
         "  0   success, also when nothing was found\n"
         "  1   a fetch failed (no answer, an error page); the records read are printed;\n"
         "      or the watch list could not be written\n"
         "  2   bad usage, a bad settings file or watch list, or input the program refuses\n"
         "  3   a watch ended without a hit\n"
         "  4   watch --once hit, but its alert did not reach every alert channel\n\n"
         "Commands:\n";
  for (const Command& c : kCommands) out << "  " << c.usage << '\n';
}

// The waits the scheduler imposes, said as they begin.
void reportPacing(const FetchScheduler& scheduler, const Settings& settings) {
  QObject::connect(&scheduler, &FetchScheduler::coolDownBegan,
                   [](const QString& host, int status, const QDateTime& until) {
                     printMessage(host.toStdString() + " cools down until " +
                                  until.toString(QStringLiteral("HH:mm:ss")).toStdString() + " (" +
                                  (status ? "status " + std::to_string(status) : "3 connections failed") +
                                  "): no automatic fetch from it until then");
                   });
  QObject::connect(&scheduler, &FetchScheduler::quietHoursHeld, [&settings](const QDateTime& resumes) {
    printMessage("quiet hours " + settings.quietHours->text().toStdString() + ": automatic fetching resumes at " +
                 resumes.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString());
  });
}

}  // namespace

int main(int argc, char** argv) {
  const CurlGlobal curl;  // before any thread
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("corvaly"));

  std::optional<QString> configFile;
  std::optional<QDateTime> now;
  bool json = false;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printHelp(std::cout);
      return kOk;
    } else if (arg == "--version") {
      std::cout << "corvaly-cli " << kVersionText << '\n';
      return kOk;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--config" && i + 1 < argc) {
      configFile = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--now" && i + 1 < argc) {
      now = QDateTime::fromString(QString::fromUtf8(argv[++i]), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      if (!now->isValid()) {
        printMessage("--now wants a time as \"YYYY-MM-DD HH:MM:SS\", e.g. \"2026-12-14 08:00:00\"");
        return kRefused;
      }
    } else {
      break;
    }
  }
  if (i >= argc) {
    printMessage("no command given: name one of the commands below");
    printHelp(std::cerr);
    return kRefused;
  }

  const std::string name = argv[i++];
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (name == c.name) command = &c;
  if (!command) {
    printMessage("unknown command \"" + name + "\": see corvaly-cli --help for the commands");
    return kRefused;
  }

  Context ctx;
  ctx.json = json;
  if (now) ctx.clock = Clock(*now);
  for (; i < argc; ++i) ctx.args.emplace_back(argv[i]);
  try {
    ctx.settings = loadSettings(configFile);
    ctx.scheduler = std::make_unique<FetchScheduler>(ctx.settings, ctx.clock);
    reportPacing(*ctx.scheduler, ctx.settings);
    return command->run(ctx);
  } catch (const SettingsError& e) {
    printMessage(std::string(e.what()) + ": correct the settings file");
    return kRefused;
  } catch (const UsageError& e) {
    printMessage(e.message);
    printMessage(std::string("usage: corvaly-cli ") + command->usage);
    return kRefused;
  } catch (const std::system_error& e) {
    // A watch that could not take its quit signals, rather than an abort.
    printMessage(std::string(e.what()) + ": try again");
    return kFetchFailed;
  }
}
