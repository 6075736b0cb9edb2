#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The by-train grid's columns, which are the record's fields.
int cmdCc(Context& ctx) {
  if (ctx.args.size() != 1) throw UsageError{"cc wants one TRAIN"};
  return printTimetableQuery(ctx, trainStopsPage(), TimetableQuery::ofTrain(argToGbk(ctx.args[0])));
}

}  // namespace corvaly::cli
