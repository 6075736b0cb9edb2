// SPDX-License-Identifier: GPL-3.0-or-later
#include "low/low.h"
int low() { return 1; }
