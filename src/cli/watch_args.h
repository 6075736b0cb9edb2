// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words and options of a watch, shared by `watch` and `watches add`:
// FROM TO DATE, --train, --seats, --depart-after, --depart-before,
// --min-seats, --name, --interval and --sale-time, checked as the watch editor checks them.

#include <vector>

#include "cli/argument_reader.h"
#include "watch/saved_watch.h"

namespace corvaly::cli {

// The options; `watch` adds --once.
std::vector<OptionSyntax> watchOptions();
// --ring MINUTES and --ring-in-quiet-hours: the sound of a saved watch's hits
// in the window, which `watches add` takes.
std::vector<OptionSyntax> ringOptions();
// FROM TO DATE.
std::vector<WordSyntax> watchWords();

// The watch the arguments describe. A fault is printed and ends the command
// with kRefused: the exception carries that status.
struct WatchRefused {
  int status;
};
SavedWatch readWatch(const Context& ctx, const ReadArguments& args);

}  // namespace corvaly::cli
