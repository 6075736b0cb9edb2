// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Empties a result grid: every cell blank, the row count kept, then the view
// nudged up by one pixel.

namespace corvaly {

class StringGrid;

void clearGrid(StringGrid& grid);

}  // namespace corvaly
