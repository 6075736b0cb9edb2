#include <iostream>

#include "cli/output.h"
#include "cli/parse_commands.h"
#include "remaining/remaining_source.h"

namespace corvaly::cli {

// Every row the query would read from this page, unfiltered.
int parseYp(Context& ctx, const std::string& page) {
  RecordPrinter printer(ctx, remainingFieldNames());
  RemainingRowWalk walk(page);
  for (int i = 0; i < walk.count(); ++i) printer.print(remainingFieldValues(readRemainingRow(walk.next())));
  return kOk;
}

// The page count as the first page's worker reads it: from the first row on.
int parsePages(Context&, const std::string& page) {
  std::cout << readPageCount(RemainingRowWalk(page).rows()) << '\n';
  return kOk;
}

}  // namespace corvaly::cli
