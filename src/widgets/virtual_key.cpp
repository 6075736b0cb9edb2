// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/virtual_key.h"

#include <QKeyEvent>

namespace corvaly {

// Translates Qt key values, passing letters and digits through because Qt gives them their
// upper-case ASCII codes: the A key is 65 with or without Shift. The other keys have Qt values of
// their own and are mapped one by one; Return and the keypad's Enter both become 13, and a key
// such as F1 gives 0.
int virtualKey(const QKeyEvent& event) {
  const int key = event.key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  switch (key) {
    case Qt::Key_Backspace:
      return kKeyBack;
    case Qt::Key_Tab:
      return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyEnter;
    case Qt::Key_Shift:
      return kKeyShift;
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Delete:
      return kKeyDelete;
    case Qt::Key_Space:
      return 32;
    default:
      return 0;
  }
}

}  // namespace corvaly
