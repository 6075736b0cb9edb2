#pragma once
// What zz and cc share: refuse an address the builder refused, run the query
// to its end and print its list as the window's grid shows it.

#include <QMutexLocker>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/output.h"
#include "fetch/text_cut.h"
#include "timetable/timetable_collector.h"

namespace corvaly::cli {

template <typename Record>
int printTimetableQuery(Context& ctx, TimetableKind kind, const std::string& address,
                        std::vector<std::string> columnNames, std::vector<Record> TimetableLists::*list) {
  if (isAddressError(address)) {
    printError(replaceAll(address, kAddressError, ""));
    return kRefused;
  }
  TimetableJob job{std::make_shared<SharedState>(), std::make_shared<TimetableLists>(), ctx.settings.timetableHost, {},
                   ctx.settings.fetchLimits};
  const TimetableReport report = runTimetableQuery(kind, job, address);
  {
    RecordPrinter printer(ctx, std::move(columnNames));
    QMutexLocker lock(&job.state->listLock);
    for (const Record& record : (*job.lists).*list) printer.print(gridRow(record));
  }
  if (!report.failed) return kOk;
  std::cerr << "corvaly-cli: " << report.error << '\n';
  return kFetchFailed;
}

}  // namespace corvaly::cli
