// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A command's entry in corvaly-cli --help, made from its declared forms: the
// synopsis of each, wrapped, and what it prints in a column of its own. The
// manual page and the bash completion are read from these entries.

#include <string>

#include "cli/commands.h"

namespace corvaly::cli {

// "  yp FROM TO DATE [TRAIN] [--classes LETTERS] ...   remaining tickets…",
// lines ended with '\n'; a command with subcommands gets a line naming them,
// then one entry for each.
std::string usageEntry(const Command& command);

}  // namespace corvaly::cli
