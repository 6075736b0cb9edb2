// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"
#include "cli/parse_commands.h"
#include "timetable/timetable_reading.h"

namespace corvaly::cli {

namespace {

// The records a worker would keep from this page, every field in order.
template <typename Record>
int printPage(Context& ctx, const TimetablePageKind<Record>& builtIn, const std::string& page) {
  std::string problem;
  // The built-in description may give way to another one in effect. A problem with that is only
  // reported, and reading goes on with the kind returned.
  const TimetablePageKind<Record> kind = timetableKindInEffect(builtIn, problem);
  if (!problem.empty()) printMessage(problem);
  std::vector<Record> records;
  const SitePageReading reading = readTimetableRecords<Record>(
      kind, page, ctx.settings.timetableHost, [&](Record&& record) { records.push_back(std::move(record)); });
  // Records are gathered first and the page is judged before the printer exists, so a page refused
  // here leaves no half-printed rows.
  requireReadPage(reading, page);
  {
    // The block ends the printer before the notes are printed, so whatever it still writes on
    // closing comes ahead of them.
    RecordPrinter printer(ctx, fieldNames(kind));
    for (const Record& record : records) printer.print(fieldsOf(kind, record));
  }
  printReadingNotes(static_cast<int>(reading.dropped.size()), reading.emptiedFields());
  return kOk;
}

}  // namespace

// The record type is deduced from the page kind, which is all that differs between the two
// commands.
int parseZz(Context& ctx, const std::string& page) { return printPage(ctx, stationToStationPage(), page); }

int parseCc(Context& ctx, const std::string& page) { return printPage(ctx, trainStopsPage(), page); }

}  // namespace corvaly::cli
