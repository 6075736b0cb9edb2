#include "cli/commands.h"
#include "cli/output.h"

namespace corvaly::cli {

int cmdYp(Context&) { throw UsageError{"\"yp\" is not built yet"}; }

}  // namespace corvaly::cli
