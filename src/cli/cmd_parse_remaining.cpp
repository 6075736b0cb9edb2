// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/output.h"
#include "cli/parse_commands.h"
#include "remaining/remaining_source.h"

namespace corvaly::cli {

// Every row the query would show from this page, unfiltered.
int parseYp(Context& ctx, const std::string& page) {
  int dropped = 0;
  {
    RecordPrinter printer(ctx, remainingFieldNames());
    RemainingRowWalk walk(page);
    for (int i = 0; i < walk.count(); ++i) {
      RemainingTicketRow row = readRemainingRow(walk.next());
      if (isPlausibleRemainingRow(row))
        printer.print(remainingFieldValues(row));
      else
        ++dropped;
    }
  }
  if (dropped > 0) printMessage(droppedRowsNote(dropped));
  return kOk;
}

// The page count as the first page's worker reads it: from the first row on.
int parsePages(Context&, const std::string& page) {
  std::cout << readPageCount(RemainingRowWalk(page).rows()) << '\n';
  return kOk;
}

}  // namespace corvaly::cli
