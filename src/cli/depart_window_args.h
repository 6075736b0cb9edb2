// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --depart-after HH:MM and --depart-before HH:MM, shared by yp and watch.

#include <vector>

#include "cli/argument_reader.h"
#include "watch/seat_watch_rules.h"

namespace corvaly::cli {

std::vector<OptionSyntax> departOptions();

// The window the two options give; either end may be missing.
DepartWindow departWindow(const ReadArguments& args);

}  // namespace corvaly::cli
