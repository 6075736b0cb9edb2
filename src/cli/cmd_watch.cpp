// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/watch_args.h"
#include "cli/watch_session.h"

namespace corvaly::cli {

namespace {

// Turns the command line into one watch and hands it to the session that `watches run` also uses,
// whose result is the exit status. A watch that is refused ends the command with the status the
// refusal carries.
CommandSyntax syntax() {
  std::vector<OptionSyntax> options = watchOptions();
  // Added here and not in watchOptions(), which `watches add` shares.
  options.push_back({.name = "--once"});
  return {"watch", options, watchWords(),
          "a line for each train, day and class whose seats\n"
          "appear; DATE may be a comma list or FIRST..LAST;\n"
          "ends on SIGINT: 0 after hits, 3 without"};
}

}  // namespace

// Prints every hit of the watch until SIGINT, or the first with --once.
int cmdWatch(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  try {
    const SavedWatch watch = readWatch(ctx, args);
    return runWatchSession(ctx, {watch}, {.once = args.given("--once")});
  } catch (const WatchRefused& refused) {
    return refused.status;
  }
}

const Command kWatchCommand{"watch", cmdWatch, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
