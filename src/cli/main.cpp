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
#include "cli/usage_text.h"
#include "core/fixed_moment.h"
#include "core/settings.h"
#include "core/version.h"
#include "fetch/http_fetch.h"
#include "remaining/remaining_filter.h"

using namespace corvaly;
using namespace corvaly::cli;

namespace {

// Reads the global options, finds the command named after them and runs it with a Context made
// ready for it. main() fills that Context in order: the JSON choice, clock and words, then the
// settings, then the engine built from settings and clock, then the engine's scheduler. The help
// is put together from the tables of train classes, settings keys and commands, so an entry added
// there shows up in it. Settings, usage and system errors thrown on the way are turned into a
// message and an exit status.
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
      // The sum is the indent, the line so far, a space and the new word. With 6 for the indent
      // and 70 on the line, a word of 2 makes 79 and still fits, one of 3 makes 80 and starts a
      // new line. A word too long for a whole line is not split.
      if (!line.empty() && kIndent.size() + line.size() + 1 + word.size() > kWidth) {
        out << kIndent << line << '\n';
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    // The loop prints a line when the next word overflows it, so the last one is still unprinted
    // here.
    out << kIndent << line << '\n';
  }
  out << "  [notify.NAME]\n"
      << kIndent << "a section per alert channel, its type= and the keys of that type\n"
      << kIndent << "(the example settings file names them); try them with notify-test\n";
}

// Takes the stream because --help prints to standard output, while a missing command prints the
// same text to standard error.
void printHelp(std::ostream& out) {
  out << "Usage: corvaly-cli [--config FILE] [--now \"YYYY-MM-DD HH:MM:SS [ZONE]\"] [--json] COMMAND ...\n\n"
         "Finds railway tickets in mainland China from the command line, with the engine\n"
         "of the desktop program corvaly and its settings.\n\n"
         "Options:\n"
         "  --config FILE   read the settings from FILE (an INI file) instead of the\n"
         "                  user's settings file\n"
         "  --now \"YYYY-MM-DD HH:MM:SS [ZONE]\"\n"
         "                  take this as the present time, in the machine's zone or in\n"
         "                  ZONE (Z, UTC or an offset such as +08:00); the travel days\n"
         "                  that have passed go by railway time (UTC+8) all the same\n"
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
         "  3   a watch ended without a hit (watches run: nor a new post of a search)\n"
         "  4   watch --once hit, but its alert did not reach every alert channel\n\n"
         "Commands:\n";
  for (const Command* command : commands()) out << usageEntry(*command);
}

// The waits the scheduler imposes, said as they begin.
void reportPacing(const FetchScheduler& scheduler, const Settings& settings) {
  // Connected with no receiver object, so the reports last as long as the scheduler. A status of 0
  // chooses the wording for failed connections.
  QObject::connect(&scheduler, &FetchScheduler::coolDownBegan,
                   [](const QString& host, int status, const QDateTime& until) {
                     printMessage(host.toStdString() + " cools down until " +
                                  until.toString(QStringLiteral("HH:mm:ss")).toStdString() + " (" +
                                  (status ? "status " + std::to_string(status) : "3 connections failed") +
                                  "): no automatic fetch from it until then");
                   });
  // `settings` is held by reference and must live as long as this signal can come, and quietHours
  // must have a value when it does.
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
  // Global options count up to the first word that is not one of them: in `--json yp A B D` the
  // loop takes --json, in `yp A B D --json` it stops at yp and leaves --json to the command.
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
      // ++i steps over the value. As the last word, --config has no value, falls to the break
      // below and is looked up as a command.
      configFile = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--now" && i + 1 < argc) {
      now = readFixedMoment(argv[++i]);
      if (!now) {
        printMessage("--now wants a time as \"YYYY-MM-DD HH:MM:SS\", perhaps with its zone, e.g. "
                     "\"2026-12-14 08:00:00\" or \"2026-12-14 08:00:00 +08:00\"");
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

  // i moves past the name here, so the loop that fills ctx.args starts at the command's first own
  // word.
  const std::string name = argv[i++];
  const Command* command = nullptr;
  for (const Command* c : commands())
    if (name == c->name) command = c;
  if (!command) {
    printMessage("unknown command \"" + name + "\": see corvaly-cli --help for the commands");
    return kRefused;
  }

  Context ctx;
  ctx.json = json;
  // Set before the engine is built, as the engine is given this clock.
  if (now) ctx.clock = Clock(*now);
  for (; i < argc; ++i) ctx.args.emplace_back(argv[i]);
  try {
    ctx.settings = loadSettings(configFile);
    ctx.engine = std::make_unique<Engine>(ctx.settings, ctx.clock);
    // A plain pointer to the engine's scheduler, to be used while ctx.engine lives.
    ctx.scheduler = &ctx.engine->scheduler();
    reportPacing(*ctx.scheduler, ctx.settings);
    return command->run(ctx);
  } catch (const SettingsError& e) {
    printMessage(std::string(e.what()) + ": correct the settings file");
    return kRefused;
  } catch (const UsageError& e) {
    printMessage(e.message);
    const std::string usage = usageEntry(*command);
    // Drops the first two characters and the last one of the help entry: of 40 characters it keeps
    // the 37 at positions 2 to 38.
    printMessage("usage: corvaly-cli " + usage.substr(2, usage.size() - 3));
    return kRefused;
  } catch (const std::system_error& e) {
    // A watch that could not take its quit signals, rather than an abort.
    printMessage(std::string(e.what()) + ": try again");
    return kFetchFailed;
  }
}
