#include "cli/commands.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "core/version.h"
#include "update/update_check.h"

namespace corvaly::cli {

// The release's address when the description in FILE announces a release
// newer than this one; no record otherwise.
int cmdUpdateParse(Context& ctx) {
  if (ctx.args.size() != 1) throw UsageError{"update-parse wants a file"};
  const std::optional<std::string> url = newerReleaseUrl(readFileBytes(ctx.args[0]), kBuiltInVersionDate);
  RecordPrinter printer(ctx, {"url"});
  if (url) printer.print({utf8ToGbk(*url)});
  return kOk;
}

}  // namespace corvaly::cli
