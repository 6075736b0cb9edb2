// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/output.h"
#include "cli/parse_commands.h"
#include "remaining/remaining_source.h"
#include "sites/site_catalog.h"

namespace corvaly::cli {

// Every row the query would show from this page, unfiltered.
int parseYp(Context& ctx, const std::string& page) {
  const SiteChoice choice = chooseSite("remaining");
  if (!choice.problem.empty()) printMessage(choice.problem);
  std::vector<RemainingTicketRow> kept;
  const SitePageReading reading = readRemainingPage(
      *choice.site, page, {}, [&](RemainingTicketRow&& row) { kept.push_back(std::move(row)); });
  requireReadPage(reading, page);
  {
    RecordPrinter printer(ctx, remainingFieldNames());
    for (const RemainingTicketRow& row : kept) printer.print(remainingFieldValues(row));
  }
  printReadingNotes(static_cast<int>(reading.dropped.size()), reading.emptiedFields());
  return kOk;
}

// The page count as the first page's worker reads it: from the first row on.
int parsePages(Context&, const std::string& page) {
  std::cout << readPageCount(RemainingRowWalk(page).rows()) << '\n';
  return kOk;
}

}  // namespace corvaly::cli
