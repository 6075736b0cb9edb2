#include "cli/remaining_query_refusal.h"

#include <iostream>

#include "cli/cli_context.h"
#include "cli/output.h"

namespace corvaly::cli {

int refuseRemainingQuery(const RemainingInputProblem& problem) {
  if (problem.unreadableDate)
    std::cerr << "corvaly-cli: " << *problem.unreadableDate << '\n';
  else
    printError(problem.hint);
  return kRefused;
}

}  // namespace corvaly::cli
