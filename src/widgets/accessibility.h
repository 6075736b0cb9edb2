// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the toolkit tells screen readers and outside testing tools where Qt's
// own answers fall short:
//   - a frameless top-level window is a window, not a filler;
//   - a picture button is pressed as a click presses it, also when it is
//     checkable (Qt offers only a toggle there, which skips the handler);
//   - a tab of a tab control reports whether it is selected;
//   - a busy indicator reports whether it is running.
// The constructors of the widgets concerned install it; installing it again
// changes nothing.

namespace corvaly {

void useToolkitAccessibility();

}  // namespace corvaly
