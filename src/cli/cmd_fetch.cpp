#include "cli/commands.h"
#include "cli/output.h"

namespace corvaly::cli {

int cmdFetch(Context&) { throw UsageError{"\"fetch\" is not built yet"}; }

}  // namespace corvaly::cli
