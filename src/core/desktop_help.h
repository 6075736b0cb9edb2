// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// corvaly --help and --version: answered before the program needs a display,
// so that they work on a terminal without one (the manual page is made from
// them at build time).

#include <optional>
#include <ostream>

namespace corvaly {

// The exit status when the arguments ask for the help or the version, which
// is then printed to out; nothing otherwise.
std::optional<int> answerHelpOrVersion(int argc, const char* const* argv, std::ostream& out);

}  // namespace corvaly
