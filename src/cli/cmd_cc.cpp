#include "cli/commands.h"
#include "cli/output.h"

namespace corvaly::cli {

int cmdCc(Context&) { throw UsageError{"\"cc\" is not built yet"}; }

}  // namespace corvaly::cli
