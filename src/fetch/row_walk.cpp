// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/row_walk.h"

#include "fetch/fetch_failure.h"
#include "fetch/text_cut.h"

namespace corvaly {

// Cuts a page to its rows and steps through them, each next going on from where the last one
// stopped. All of it is views, so the page and the marker must outlive the walk. rows_ must stay
// declared before row_ and count_, which are initialised from it.
RowWalk::RowWalk(std::string_view page, std::string_view marker, int extra, int cap)
    : marker_(marker),
      extra_(extra),
      rows_(cutToMark(page, marker)),
      row_(rows_),
      count_(countMarks(rows_, marker, cap)) {}

std::string_view RowWalk::next() {
  row_ = skipMarks(row_, marker_, 1, extra_);
  return row_;
}

void requireResultPage(std::string_view page, std::string_view rowMarker, std::string_view resultFrame,
                       std::string_view emptyPage) {
  // An empty emptyPage has to be skipped: find matches an empty text in every page.
  if (page.find(rowMarker) != std::string_view::npos || page.find(resultFrame) != std::string_view::npos ||
      (!emptyPage.empty() && page.find(emptyPage) != std::string_view::npos))
    return;
  throw PageNotRecognised("neither a result row nor the result frame \"" + std::string(resultFrame) +
                          "\" in a page of " + std::to_string(page.size()) + " bytes");
}

}  // namespace corvaly
