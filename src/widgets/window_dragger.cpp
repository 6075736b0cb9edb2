// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/window_dragger.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "widgets/accessibility.h"

namespace corvaly {

// Watches the handle's mouse events and moves the window that holds it. A left press is first
// offered to the window system; only if that declines, or there is no native window yet, does
// dragging_ make the later moves and the release count here. As a child of the handle, the dragger
// is deleted with it.
WindowDragger::WindowDragger(QWidget* handle) : QObject(handle), handle_(handle) {
  // A frameless window has one; its window is to be presented as a window.
  useToolkitAccessibility();
  handle->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
  if (watched != handle_) return false;
  QWidget* window = handle_->window();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      QWindow* native = window->windowHandle();
      // Here dragging_ stays false, so later moves and the release pass through untouched.
      if (native && native->startSystemMove()) return true;
      dragging_ = true;
      // With the pointer at (500, 300) and the window at (420, 280) the offset is (80, 20); a move
      // to (510, 305) then puts the window at (430, 285).
      grabOffset_ = mouse->globalPosition().toPoint() - window->pos();
      return true;
    }
    case QEvent::MouseMove:
      if (!dragging_) return false;
      window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grabOffset_);
      return true;
    case QEvent::MouseButtonRelease:
      if (!dragging_) return false;
      dragging_ = false;
      return true;
    default:
      return false;
  }
}

}  // namespace corvaly
