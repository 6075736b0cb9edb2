#include "cli/commands.h"
#include "cli/output.h"
#include "cli/parse_commands.h"

namespace corvaly::cli {

int cmdParse(Context& ctx) {
  if (ctx.args.size() != 2) throw UsageError{"parse wants a page kind and a file"};
  const std::string& kind = ctx.args[0];
  const std::string page = readFileBytes(ctx.args[1]);
  if (kind == "yp") return parseYp(ctx, page);
  if (kind == "pages") return parsePages(ctx, page);
  if (kind == "zz") return parseZz(ctx, page);
  if (kind == "cc") return parseCc(ctx, page);
  if (const ResaleSource* source = resaleSourceNamed(kind)) return parseResale(ctx, *source, page);
  throw UsageError{"unknown page kind \"" + kind + "\" (yp, pages, zz, cc, sp58, sphuoche or sphuochepiao)"};
}

}  // namespace corvaly::cli
