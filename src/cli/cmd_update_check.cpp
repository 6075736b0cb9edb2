#include <iostream>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "core/version.h"
#include "fetch/http_fetch.h"
#include "update/update_check.h"

namespace corvaly::cli {

// update-parse against the update server's description.
int cmdUpdateCheck(Context& ctx) {
  readArguments({"update-check", {}, {}}, ctx.args);
  std::optional<std::string> url;
  try {
    url = checkForUpdate(ctx.settings.updateHost, kBuiltInVersionDate, ctx.settings.fetchLimits);
  } catch (const FetchError& e) {
    std::cerr << "corvaly-cli: " << e.what() << '\n';
    return kFetchFailed;
  }
  RecordPrinter printer(ctx, {"url"});
  if (url) printer.print({utf8ToGbk(*url)});
  return kOk;
}

}  // namespace corvaly::cli
