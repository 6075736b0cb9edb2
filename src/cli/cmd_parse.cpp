// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/parse_commands.h"

namespace corvaly::cli {

int cmdParse(Context& ctx) {
  const ReadArguments args = readArguments({"parse", {}, {{.name = "KIND"}, {.name = "FILE"}}}, ctx.args);
  const std::string& kind = args.words()[0];
  const std::string page = readFileBytes(args.words()[1]);
  if (kind == "yp") return parseYp(ctx, page);
  if (kind == "pages") return parsePages(ctx, page);
  if (kind == "zz") return parseZz(ctx, page);
  if (kind == "cc") return parseCc(ctx, page);
  if (const ResaleSource* source = resaleSourceNamed(kind)) return parseResale(ctx, *source, page);
  throw wants("KIND", "one of yp, pages, zz, cc, sp58, sphuoche, sphuochepiao");
}

}  // namespace corvaly::cli
