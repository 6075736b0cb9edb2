#include "cli/output.h"
#include "cli/parse_commands.h"

namespace corvaly::cli {

int parseZz(Context&, const std::string&) { throw UsageError{"parse zz is not built yet"}; }
int parseCc(Context&, const std::string&) { throw UsageError{"parse cc is not built yet"}; }

}  // namespace corvaly::cli
