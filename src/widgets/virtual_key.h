// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key events reach the handlers as virtual-key codes: 13 Enter, 37 to 40 the
// arrows, letters and digits as their upper-case ASCII code.

class QKeyEvent;

namespace corvaly {

enum VirtualKey : int {
  kKeyBack = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyShift = 16,
  kKeyEscape = 27,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
};

// 0 for a key that has no code here.
int virtualKey(const QKeyEvent& event);

}  // namespace corvaly
