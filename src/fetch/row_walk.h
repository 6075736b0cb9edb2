// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Walking the result rows of a page in one pass: the page is cut to its first
// row marker, the rows are counted (at most a cap, 100 unless given), and row i + 1 is taken from
// row i by one more skip. Row i gives the same bytes as
// skipMarks(cut page, marker, i, extra) from the start.

#include <string_view>

namespace corvaly {

class RowWalk {
 public:
  RowWalk(std::string_view page, std::string_view marker, int extra, int cap = 100);

  std::string_view rows() const { return rows_; }  // the page from its first row marker on
  int count() const { return count_; }
  // The next row's text, running to the end of the page; call at most count() times.
  std::string_view next();

 private:
  std::string_view marker_;
  int extra_;
  std::string_view rows_;
  std::string_view row_;
  int count_;
};

// Throws PageNotRecognised unless the page has a row, carries its site's
// result frame (the marker every result page of that site holds, with rows
// or without) or says there is nothing (`emptyPage`, when given). A site
// that changed its layout, or an answer of stray bytes, would otherwise read
// as a route without trains.
void requireResultPage(std::string_view page, std::string_view rowMarker, std::string_view resultFrame,
                       std::string_view emptyPage = {});

// Calls fn(rowText) for each row of a page, each marker taken with the one
// byte after it, walking the page once.
template <typename Fn>
void forEachRow(std::string_view page, std::string_view marker, Fn&& fn) {
  RowWalk walk(page, marker, static_cast<int>(marker.size()));
  for (int i = 0; i < walk.count(); ++i) fn(walk.next());
}

}  // namespace corvaly
