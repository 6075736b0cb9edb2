#include "fetch/row_walk.h"

#include "fetch/text_cut.h"

namespace corvaly {

RowWalk::RowWalk(std::string_view page, std::string_view marker, int extra)
    : marker_(marker),
      extra_(extra),
      rows_(cutToMark(page, marker)),
      row_(rows_),
      count_(countMarks(rows_, marker)) {}

std::string_view RowWalk::next() {
  row_ = skipMarks(row_, marker_, 1, extra_);
  return row_;
}

}  // namespace corvaly
