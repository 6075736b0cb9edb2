// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `parse KIND FILE`: a page as fetched (GBK), read as the program reads it.

#include <string>

#include "cli/cli_context.h"
#include "resale/resale_sources.h"

namespace corvaly::cli {

int parseYp(Context& ctx, const std::string& page);     // cmd_parse_remaining.cpp
int parsePages(Context& ctx, const std::string& page);  // cmd_parse_remaining.cpp
int parseZz(Context& ctx, const std::string& page);     // cmd_parse_timetable.cpp
int parseCc(Context& ctx, const std::string& page);     // cmd_parse_timetable.cpp
// sp58, sphuoche, sphuochepiao: cmd_parse_resale.cpp
int parseResale(Context& ctx, const ResaleSource& source, const std::string& page);

}  // namespace corvaly::cli
