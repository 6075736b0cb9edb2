// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The by-train grid's columns, which are the record's fields.
namespace {

CommandSyntax syntax() { return {"cc", {}, {{.name = "TRAIN"}}, "timetable: stops of a train"}; }

}  // namespace

int cmdCc(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  return printTimetableQuery(ctx, trainStopsPage(), TimetableQuery::ofTrain(argToGbk(args.words()[0])));
}

const Command kCcCommand{"cc", cmdCc, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
