// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/remaining_query_refusal.h"

#include <string>

#include "cli/cli_context.h"
#include "cli/output.h"

namespace corvaly::cli {

// Picks one stderr message for the input problem, worded for the command line, and returns
// kRefused whichever fault it was. An unreadable date is answered first and ends the function;
// otherwise the field chooses the message.
int refuseRemainingQuery(const RemainingInputProblem& problem) {
  // The window's hints point at its boxes; the command line names its words.
  if (problem.unreadableDate) {
    printMessage(*problem.unreadableDate + ": give DATE as YYYY-MM-DD");
    return kRefused;
  }
  const char* unknown = ": no such station: check the name (corvaly-cli suggest TEXT lists the names)";
  switch (problem.field) {
    case RemainingInputField::StartStation:
      printMessage(problem.unknownStation ? std::string("FROM") + unknown
                                          : "FROM is empty: give the departure station");
      break;
    case RemainingInputField::ArriveStation:
      // Equal stations are tested before an unknown name, so only one message is printed; with
      // neither flag set, TO counts as empty.
      printMessage(problem.sameStation      ? "FROM and TO are the same station: give two different stations"
                   : problem.unknownStation ? std::string("TO") + unknown
                                            : "TO is empty: give the arrival station");
      break;
    case RemainingInputField::StartTime:
      printMessage("DATE has passed: give today or a later day");
      break;
  }
  return kRefused;
}

}  // namespace corvaly::cli
