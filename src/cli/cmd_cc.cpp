// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The by-train grid's columns, which are the record's fields.
int cmdCc(Context& ctx) {
  const ReadArguments args = readArguments({"cc", {}, {{.name = "TRAIN"}}}, ctx.args);
  return printTimetableQuery(ctx, trainStopsPage(), TimetableQuery::ofTrain(argToGbk(args.words()[0])));
}

}  // namespace corvaly::cli
