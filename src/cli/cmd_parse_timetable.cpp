// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"
#include "cli/parse_commands.h"
#include "fetch/field_rules.h"
#include "fetch/row_walk.h"
#include "timetable/timetable_reading.h"

namespace corvaly::cli {

namespace {

// The records a worker would keep from this page, every field in order.
template <typename Record>
int printPage(Context& ctx, const TimetablePageKind<Record>& kind, const std::string& page) {
  requireResultPage(page, kind.rowMarker, kind.resultFrame, kind.emptyPage);
  int dropped = 0;
  int emptied = 0;
  const std::vector<Record> records =
      readTimetablePage(kind, page, ctx.settings.timetableHost, dropped, emptied);
  requireSomeRowKept(static_cast<int>(records.size()), dropped);
  {
    RecordPrinter printer(ctx, fieldNames(kind));
    for (const Record& record : records) printer.print(fieldsOf(kind, record));
  }
  printReadingNotes(dropped, emptied);
  return kOk;
}

}  // namespace

int parseZz(Context& ctx, const std::string& page) { return printPage(ctx, stationToStationPage(), page); }

int parseCc(Context& ctx, const std::string& page) { return printPage(ctx, trainStopsPage(), page); }

}  // namespace corvaly::cli
