// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/output.h"
#include "cli/parse_commands.h"
#include "fetch/row_walk.h"
#include "resale/resale_dates.h"
#include "resale/resale_sources.h"

namespace corvaly::cli {

// The records one worker would admit from this page into empty lists, with
// their twelve text fields; an unreadable date ends the page there.
int parseResale(Context& ctx, const ResaleSource& source, const std::string& page) {
  const std::string gbk = decodeResalePage(source, page);
  if (gbk.empty() && !page.empty())
    throw PageNotRecognised("a page of " + std::to_string(page.size()) + " bytes that is not well-formed UTF-8");
  requireResultPage(gbk, source.rowMark, source.resultFrame);
  ResaleCollection collection(std::make_shared<QMutex>());
  ResalePageTally tally;
  std::string stoppedBy;
  try {
    readResalePage(collection, source, gbk, ResaleFieldContext{ctx.clock, ctx.settings}, tally);
  } catch (const ResaleDateError& e) {
    stoppedBy = e.what();
  }
  {
    RecordPrinter printer(ctx, resalePostFieldNames());
    for (const ResaleListEntry& entry : collection.posts()) printer.print(resalePostFieldValues(entry.info));
  }
  printReadingNotes(tally.dropped, tally.emptied);
  if (!stoppedBy.empty())
    printMessage("the posts end at an unreadable date (" + stoppedBy +
                 "); the posts after it are left out: check that FILE is a whole page of that board");
  return kOk;
}

}  // namespace corvaly::cli
