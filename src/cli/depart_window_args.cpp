// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/depart_window_args.h"

namespace corvaly::cli {

// Declares the two departure options and reads them back into a window, so the names must be
// spelled alike in both functions.
std::vector<OptionSyntax> departOptions() {
  return {{.name = "--depart-after", .kind = ValueKind::ClockTime},
          {.name = "--depart-before", .kind = ValueKind::ClockTime}};
}

DepartWindow departWindow(const ReadArguments& args) {
  return {args.clockTime("--depart-after"), args.clockTime("--depart-before")};
}

}  // namespace corvaly::cli
