// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/clear_grid.h"

#include "widgets/string_grid.h"

namespace corvaly {

// Blanks the cells inside one beginUpdate and endUpdate pair, and scrolls only after the update
// has ended.
void clearGrid(StringGrid& grid) {
  grid.beginUpdate();
  for (int column = 0; column < grid.columnCount(); ++column)
    for (int row = 0; row < grid.rowCount(); ++row) grid.setCell(column, row, "");
  grid.endUpdate();
  grid.scrollBy(-1);
}

}  // namespace corvaly
