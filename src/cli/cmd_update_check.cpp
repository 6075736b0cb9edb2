// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "core/version.h"
#include "fetch/http_fetch.h"
#include "update/update_check.h"

namespace corvaly::cli {

// update-parse against the update server's description.
namespace {

// Asks the update server for a release newer than the built-in version date and prints its address
// as one record. No newer release gives no record and still kOk; a failed fetch becomes a message
// and kFetchFailed.
CommandSyntax syntax() { return {"update-check", {}, {}, "the same against the update server"}; }

}  // namespace

int cmdUpdateCheck(Context& ctx) {
  // Called for its checks alone: the form takes no words or options, so there is nothing to keep.
  readArguments(syntax(), ctx.args);
  std::optional<ReleaseDescription> release;
  try {
    release = checkForUpdate(ctx.settings.updateHost, kBuiltInVersionDate, 0, ctx.settings.fetchLimits);
  } catch (const FetchError& e) {
    printMessage(std::string(e.what()) +
                 ": check updateHost in the settings file and the network, then try again");
    return kFetchFailed;
  }
  RecordPrinter printer(ctx, {"url"});
  if (release) printer.print({utf8ToGbk(release->url)});
  return kOk;
}

const Command kUpdateCheckCommand{"update-check", cmdUpdateCheck, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
