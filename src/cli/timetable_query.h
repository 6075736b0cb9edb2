// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What zz and cc share: refuse a query the kind's address builder refused,
// run it to its end and print its list as the window's grid shows it.

#include <QMutexLocker>
#include <string>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "timetable/timetable_collector.h"
#include "timetable/timetable_reading.h"

namespace corvaly::cli {

template <typename Record>
int printTimetableQuery(Context& ctx, const TimetablePageKind<Record>& builtIn, const TimetableQuery& query) {
  std::string problem;
  const TimetablePageKind<Record> kind = timetableKindInEffect(builtIn, problem);
  const TimetableAddress address = kind.address(query, ctx.settings.timetableHost);
  if (address.refused()) {
    // The window's hint names its boxes; the command line names its words.
    printMessage(address.refusal == TimetableRefusal::NoTrainNo ? "give the train number: cc TRAIN"
                                                                : "give both stations: zz FROM TO");
    return kRefused;
  }
  if (!problem.empty()) printMessage(problem);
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
  printReadingNotes(report.dropped, report.emptied);
  if (!report.failed) return kOk;
  printMessage(fetchFailureText(report.failure) + ": " + report.error +
               ": check timetableHost in the settings file and the network, then try again");
  return kFetchFailed;
}

}  // namespace corvaly::cli
