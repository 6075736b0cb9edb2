// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How yp and watch refuse a query whose input the check turned down.

#include "remaining/remaining_query_check.h"

namespace corvaly::cli {

// Says why on stderr in the command line's own words and returns the exit
// code kRefused.
int refuseRemainingQuery(const RemainingInputProblem& problem);

}  // namespace corvaly::cli
