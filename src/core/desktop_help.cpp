// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desktop_help.h"

#include <string_view>

#include "core/version.h"

namespace corvaly {

namespace {

constexpr std::string_view kHelp =
    "Usage: corvaly [--config FILE]\n"
    "\n"
    "Finds railway tickets in mainland China: remaining tickets, timetables and\n"
    "resale posts, fetched from public web pages at the moment of asking. One\n"
    "instance runs at a time; starting it again brings the running window forward.\n"
    "corvaly-cli is the same engine without windows, for scripts.\n"
    "\n"
    "Watches (有票提醒 in the tray menu) ask the remaining-ticket site again and\n"
    "again for the trains, days and seat classes you choose and alert you when\n"
    "seats appear: with a notice on the desktop, the settings' alertCommand and\n"
    "every alert channel of the settings ([notify.NAME] sections). New resale\n"
    "posts alert you the same way. The watch list is shared with corvaly-cli.\n"
    "\n"
    "The history keeps the seat counts seen, the resale posts collected and the\n"
    "alerts delivered, for historyDays days (60 by default); 余票走势 charts a\n"
    "train's seats from it.\n"
    "\n"
    "Automatic fetches (watch passes, resale collection) go at most\n"
    "maxRequestsPerMinute times a minute to a site, and none during quiet hours\n"
    "(quietHours=HH:MM-HH:MM, e.g. 23:00-06:00); a query you start still goes.\n"
    "\n"
    "Options:\n"
    "  --config FILE     read the settings from FILE\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Environment:\n"
    "  CORVALY_CONFIG    the settings file when --config names none\n"
    "  XDG_CONFIG_HOME   the folder of the user's settings (default ~/.config)\n"
    "\n"
    "Files:\n"
    "  $XDG_CONFIG_HOME/corvaly/corvaly.ini\n"
    "                    the user's settings, read when neither --config nor\n"
    "                    CORVALY_CONFIG names a file. A file that is named but\n"
    "                    missing, unreadable or malformed stops the program with\n"
    "                    its name and the key. Without a file the built-in\n"
    "                    defaults point at the demo sites on 127.0.0.1, which\n"
    "                    the command corvaly-demo-sites serves. About names the\n"
    "                    file that was read.\n"
    "  share/corvaly/corvaly.ini under the installation's prefix (/usr for the package)\n"
    "                    an example with every key, its default and what it does\n"
    "  watches.json      the watch list, in the folder of the settings file read\n"
    "                    ($XDG_CONFIG_HOME/corvaly/ without one)\n"
    "  $XDG_DATA_HOME/corvaly/history.sqlite\n"
    "                    the history, unless the settings' historyFile names\n"
    "                    another file or none\n";

}  // namespace

std::optional<int> answerHelpOrVersion(int argc, const char* const* argv, std::ostream& out) {
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      out << kHelp;
      return 0;
    }
    if (arg == "--version") {
      out << "corvaly " << kVersionText << '\n';
      return 0;
    }
    // The value of --config is a file name, never an option.
    if (arg == "--config") ++i;
  }
  // Arguments unknown to this scan are passed over without a message. "--config --help" also ends
  // here, because --help is then the file name. A --config in last place moves i past argc, and
  // the loop ends without reading argv there.
  return std::nullopt;
}

}  // namespace corvaly
