#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The station-to-station grid's columns, as the window shows them.
int cmdZz(Context& ctx) {
  const ReadArguments args = readArguments({"zz", {}, {{.name = "FROM"}, {.name = "TO"}}}, ctx.args);
  const std::string address =
      getURL_SKB_ZZ(argToGbk(args.words()[0]), argToGbk(args.words()[1]), ctx.settings.timetableHost);
  return printTimetableQuery(ctx, TimetableKind::StationToStation, address,
                             {"trainNo", "start", "startTime", "endStation", "endTime", "distance", "runTime",
                              "hardSeat", "softSeat", "hardSleeper", "softSleeper"},
                             &TimetableLists::zzList);
}

}  // namespace corvaly::cli
