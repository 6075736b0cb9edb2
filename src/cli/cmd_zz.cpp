#include "cli/commands.h"
#include "cli/output.h"

namespace corvaly::cli {

int cmdZz(Context&) { throw UsageError{"\"zz\" is not built yet"}; }

}  // namespace corvaly::cli
