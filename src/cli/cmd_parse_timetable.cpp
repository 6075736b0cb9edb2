#include "cli/output.h"
#include "cli/parse_commands.h"
#include "timetable/timetable_records.h"

namespace corvaly::cli {

// The records a worker would keep from this page, every field in order.
int parseZz(Context& ctx, const std::string& page) {
  RecordPrinter printer(ctx, {kFieldNames_SKB_ZZ.begin(), kFieldNames_SKB_ZZ.end()});
  for (const TimetableTrainRow& record : readPage_SKB_ZZ(page, ctx.settings.timetableHost))
    printer.print(fieldsOf(record));
  return kOk;
}

int parseCc(Context& ctx, const std::string& page) {
  RecordPrinter printer(ctx, {kFieldNames_SKB_CC.begin(), kFieldNames_SKB_CC.end()});
  for (const TimetableStopRow& record : readPage_SKB_CC(page)) printer.print(fieldsOf(record));
  return kOk;
}

}  // namespace corvaly::cli
