#include "cli/output.h"
#include "cli/parse_commands.h"

namespace corvaly::cli {

int parseYp(Context&, const std::string&) { throw UsageError{"parse yp is not built yet"}; }
int parsePages(Context&, const std::string&) { throw UsageError{"parse pages is not built yet"}; }

}  // namespace corvaly::cli
