#include "cli/depart_window_args.h"

#include "cli/cli_context.h"

namespace corvaly::cli {

bool readDepartOption(const std::vector<std::string>& args, size_t& i, DepartWindow& window) {
  const std::string& option = args[i];
  std::optional<int>* end = option == "--depart-after"    ? &window.after
                            : option == "--depart-before" ? &window.before
                                                          : nullptr;
  if (!end) return false;
  if (i + 1 >= args.size() || !(*end = readClockTime(args[i + 1])))
    throw UsageError{option + " wants a time of day as HH:MM, 00:00 to 23:59"};
  ++i;
  return true;
}

}  // namespace corvaly::cli
