#include <QMutexLocker>
#include <iostream>

#include "cli/commands.h"
#include "cli/output.h"
#include "fetch/text_cut.h"
#include "timetable/timetable_collector.h"

namespace corvaly::cli {

// The station-to-station grid's columns, as the window shows them.
int cmdZz(Context& ctx) {
  if (ctx.args.size() != 2) throw UsageError{"zz wants FROM and TO"};
  const std::string address =
      getURL_SKB_ZZ(argToGbk(ctx.args[0]), argToGbk(ctx.args[1]), ctx.settings.timetableHost);
  if (isAddressError(address)) {
    printError(replaceAll(address, kAddressError, ""));
    return kRefused;
  }
  TimetableJob job{std::make_shared<SharedState>(), std::make_shared<TimetableLists>(), ctx.settings.timetableHost, {},
                   ctx.settings.fetchLimits};
  const TimetableReport report = runTimetableQuery(TimetableKind::StationToStation, job, address);
  {
    RecordPrinter printer(ctx, {"trainNo", "start", "startTime", "endStation", "endTime", "distance", "runTime",
                                "hardSeat", "softSeat", "hardSleeper", "softSleeper"});
    QMutexLocker lock(&job.state->listLock);
    for (const TInfo_SKB_ZZ& record : job.lists->zzList) printer.print(gridRow(record));
  }
  if (!report.failed) return kOk;
  std::cerr << "corvaly-cli: " << report.error << '\n';
  return kFetchFailed;
}

}  // namespace corvaly::cli
