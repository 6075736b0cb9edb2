// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/watch_args.h"
#include "cli/watch_session.h"

namespace corvaly::cli {

// Prints every hit of the watch until SIGINT, or the first with --once.
int cmdWatch(Context& ctx) {
  std::vector<OptionSyntax> options = watchOptions();
  options.push_back({.name = "--once"});
  const ReadArguments args = readArguments({"watch", options, watchWords()}, ctx.args);
  try {
    const SavedWatch watch = readWatch(ctx, args);
    return runWatchSession(ctx, {watch}, {.once = args.given("--once")});
  } catch (const WatchRefused& refused) {
    return refused.status;
  }
}

}  // namespace corvaly::cli
