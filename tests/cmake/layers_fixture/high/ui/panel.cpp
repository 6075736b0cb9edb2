// SPDX-License-Identifier: GPL-3.0-or-later
#include "high/ui/panel.h"
#include "high/high.h"
// Gives 3, high()'s 2 plus 1, reaching low through high.
int panel() { return high() + 1; }
