// SPDX-License-Identifier: GPL-3.0-or-later
#include "high/high.h"
#include "low/low.h"
// Gives 2, low()'s 1 plus 1; high includes low.
int high() { return low() + 1; }
