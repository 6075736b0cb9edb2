#include <QMutexLocker>
#include <iostream>

#include "cli/commands.h"
#include "cli/output.h"
#include "fetch/text_cut.h"
#include "timetable/timetable_collector.h"

namespace corvaly::cli {

// The by-train grid's columns, which are the record's fields.
int cmdCc(Context& ctx) {
  if (ctx.args.size() != 1) throw UsageError{"cc wants one TRAIN"};
  const std::string address = getURL_SKB_CC(argToGbk(ctx.args[0]), ctx.settings.timetableHost);
  if (isAddressError(address)) {
    printError(replaceAll(address, kAddressError, ""));
    return kRefused;
  }
  TimetableJob job{std::make_shared<SharedState>(), std::make_shared<TimetableLists>(), ctx.settings.timetableHost, {},
                   ctx.settings.fetchLimits};
  const TimetableReport report = runTimetableQuery(TimetableKind::ByTrain, job, address);
  {
    RecordPrinter printer(ctx, {kFieldNames_SKB_CC.begin(), kFieldNames_SKB_CC.end()});
    QMutexLocker lock(&job.state->listLock);
    for (const TInfo_SKB_CC& record : job.lists->ccList) printer.print(gridRow(record));
  }
  if (!report.failed) return kOk;
  std::cerr << "corvaly-cli: " << report.error << '\n';
  return kFetchFailed;
}

}  // namespace corvaly::cli
