#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The station-to-station grid's columns, as the window shows them.
int cmdZz(Context& ctx) {
  if (ctx.args.size() != 2) throw UsageError{"zz wants FROM and TO"};
  return printTimetableQuery(ctx, stationToStationPage(),
                             TimetableQuery::between(argToGbk(ctx.args[0]), argToGbk(ctx.args[1])));
}

}  // namespace corvaly::cli
