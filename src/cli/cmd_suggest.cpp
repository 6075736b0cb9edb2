#include "cli/commands.h"
#include "cli/output.h"

namespace corvaly::cli {

int cmdSuggest(Context&) { throw UsageError{"\"suggest\" is not built yet"}; }

}  // namespace corvaly::cli
