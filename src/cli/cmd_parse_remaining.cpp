// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/output.h"
#include "cli/parse_commands.h"
#include "fetch/field_rules.h"
#include "fetch/row_walk.h"
#include "remaining/remaining_source.h"

namespace corvaly::cli {

// Every row the query would show from this page, unfiltered.
int parseYp(Context& ctx, const std::string& page) {
  requireResultPage(page, kRemainingRowMarker, kRemainingResultFrame);
  std::vector<RemainingTicketRow> kept;
  int dropped = 0;
  RemainingRowWalk walk(page);
  for (int i = 0; i < walk.count(); ++i) {
    RemainingTicketRow row = readRemainingRow(walk.next());
    if (isPlausibleRemainingRow(row))
      kept.push_back(std::move(row));
    else
      ++dropped;
  }
  requireSomeRowKept(static_cast<int>(kept.size()), dropped);
  {
    RecordPrinter printer(ctx, remainingFieldNames());
    for (const RemainingTicketRow& row : kept) printer.print(remainingFieldValues(row));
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
