// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every window's destructor does first.

#include <QObject>
#include <QWidget>

namespace corvaly {

// QWidget's own destructor, which runs after the window class's, still hides
// the window and deletes the children one by one. That moves the focus, and
// the children emit (a text box its focusLost, a list its changed) into
// handlers that reach the window: a call on an object that is no longer of
// the window's class. From here on the children emit nothing; the signal
// destroyed still reaches its receivers.
inline void silenceChildrenForTeardown(QWidget& window) {
  for (QObject* child : window.findChildren<QObject*>()) child->blockSignals(true);
}

}  // namespace corvaly
