#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/timetable_query.h"

namespace corvaly::cli {

// The by-train grid's columns, which are the record's fields.
int cmdCc(Context& ctx) {
  const ReadArguments args = readArguments({"cc", {}, {{.name = "TRAIN"}}}, ctx.args);
  const std::string address = getURL_SKB_CC(argToGbk(args.words()[0]), ctx.settings.timetableHost);
  return printTimetableQuery(ctx, TimetableKind::ByTrain, address,
                             {kFieldNames_SKB_CC.begin(), kFieldNames_SKB_CC.end()}, &TimetableLists::ccList);
}

}  // namespace corvaly::cli
