#pragma once
// How yp and watch refuse a query whose input the check turned down.

#include "remaining/remaining_query_check.h"

namespace corvaly::cli {

// Says why on stderr and returns the exit code kRefused: an unreadable date
// with the reason, anything else with the hint the window would show.
int refuseRemainingQuery(const RemainingInputProblem& problem);

}  // namespace corvaly::cli
