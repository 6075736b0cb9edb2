#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The station-to-station grid's columns, as the window shows them.
int cmdZz(Context& ctx) {
  if (ctx.args.size() != 2) throw UsageError{"zz wants FROM and TO"};
  const std::string address =
      getURL_SKB_ZZ(argToGbk(ctx.args[0]), argToGbk(ctx.args[1]), ctx.settings.timetableHost);
  return printTimetableQuery(ctx, TimetableKind::StationToStation, address,
                             {"trainNo", "start", "startTime", "endStation", "endTime", "distance", "runTime",
                              "hardSeat", "softSeat", "hardSleeper", "softSleeper"},
                             &TimetableLists::zzList);
}

}  // namespace corvaly::cli
