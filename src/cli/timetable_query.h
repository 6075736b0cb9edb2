#pragma once
// What zz and cc share: refuse a query the kind's address builder refused,
// run it to its end and print its list as the window's grid shows it.

#include <QMutexLocker>
#include <iostream>
#include <string>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "timetable/timetable_collector.h"
#include "timetable/timetable_reading.h"

namespace corvaly::cli {

template <typename Record>
int printTimetableQuery(Context& ctx, const TimetablePageKind<Record>& kind, const TimetableQuery& query) {
  const TimetableAddress address = kind.address(query, ctx.settings.timetableHost);
  if (address.refused()) {
    printError(std::string(refusalMessage(address.refusal)));
    return kRefused;
  }
  TimetableJob job{std::make_shared<SharedState>(),
                   std::make_shared<TimetableLists>(),
                   ctx.settings.timetableHost,
                   {},
                   ctx.settings.fetchLimits};
  const TimetableReport report = runTimetableQuery(kind, job, address.url);
  {
    RecordPrinter printer(ctx, columnNames(kind));
    QMutexLocker lock(&job.state->listLock);
    for (const Record& record : (*job.lists).*kind.list) printer.print(gridRow(kind, record));
  }
  if (!report.failed) return kOk;
  std::cerr << "corvaly-cli: " << fetchFailureText(report.failure) << ": " << report.error << '\n';
  return kFetchFailed;
}

}  // namespace corvaly::cli
