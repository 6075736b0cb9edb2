#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The by-train grid's columns, which are the record's fields.
int cmdCc(Context& ctx) {
  if (ctx.args.size() != 1) throw UsageError{"cc wants one TRAIN"};
  const std::string address = getURL_SKB_CC(argToGbk(ctx.args[0]), ctx.settings.timetableHost);
  return printTimetableQuery(ctx, TimetableKind::ByTrain, address,
                             {kFieldNames_SKB_CC.begin(), kFieldNames_SKB_CC.end()}, &TimetableLists::ccList);
}

}  // namespace corvaly::cli
