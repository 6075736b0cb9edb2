// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The station-to-station grid's columns, as the window shows them.
namespace {

CommandSyntax syntax() {
  return {"zz", {}, {{.name = "FROM"}, {.name = "TO"}}, "timetable: trains between two stations"};
}

}  // namespace

int cmdZz(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  return printTimetableQuery(ctx, stationToStationPage(),
                             TimetableQuery::between(argToGbk(args.words()[0]), argToGbk(args.words()[1])));
}

const Command kZzCommand{"zz", cmdZz, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
