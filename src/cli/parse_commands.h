#pragma once
// `parse KIND FILE`: a page as fetched (GBK), read as the program reads it.

#include <string>

#include "cli/cli_context.h"

namespace corvaly::cli {

int parseYp(Context& ctx, const std::string& page);     // cmd_parse_remaining.cpp
int parsePages(Context& ctx, const std::string& page);  // cmd_parse_remaining.cpp
int parseZz(Context& ctx, const std::string& page);     // cmd_parse_timetable.cpp
int parseCc(Context& ctx, const std::string& page);     // cmd_parse_timetable.cpp

}  // namespace corvaly::cli
