#pragma once
// --depart-after HH:MM and --depart-before HH:MM, shared by yp and watch.

#include <string>
#include <vector>

#include "remaining/seat_watch_rules.h"

namespace corvaly::cli {

// Takes args[i] (and its value) into the window when it is one of the two
// options; false when it is not. A value that is not HH:MM throws UsageError.
bool readDepartOption(const std::vector<std::string>& args, size_t& i, DepartWindow& window);

}  // namespace corvaly::cli
