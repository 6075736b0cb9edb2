#include "cli/commands.h"
#include "cli/output.h"
#include "stations/station_match.h"

namespace corvaly::cli {

// A hidden list prints nothing; an empty shown list prints no rows.
int cmdSuggest(Context& ctx) {
  if (ctx.args.size() != 1) throw UsageError{"give exactly one TEXT"};
  const auto names = stationSuggestions(argToGbk(ctx.args[0]));
  if (!names) return kOk;
  RecordPrinter printer(ctx, {"name"});
  for (const std::string& name : *names) printer.print({name});
  return kOk;
}

}  // namespace corvaly::cli
