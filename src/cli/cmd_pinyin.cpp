#include "cli/commands.h"
#include "cli/output.h"

namespace corvaly::cli {

int cmdPinyin(Context&) { throw UsageError{"\"pinyin\" is not built yet"}; }

}  // namespace corvaly::cli
