// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "core/version.h"
#include "update/update_check.h"

namespace corvaly::cli {

// The release's address when the description in FILE announces a release
// newer than this one; no record otherwise.
namespace {

CommandSyntax syntax() {
  return {"update-parse", {}, {{.name = "FILE"}}, "the release's address if FILE announces a newer one"};
}

}  // namespace

int cmdUpdateParse(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  const std::optional<ReleaseDescription> release =
      newerRelease(readFileBytes(args.words()[0]), kBuiltInVersionDate);
  RecordPrinter printer(ctx, {"url"});
  if (release) printer.print({utf8ToGbk(release->url)});
  return kOk;
}

const Command kUpdateParseCommand{"update-parse", cmdUpdateParse, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
