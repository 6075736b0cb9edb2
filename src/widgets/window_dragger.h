// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lets the user move a borderless window by dragging one of its widgets (the
// title strip). The window manager moves it where it can; elsewhere the
// window follows the pointer.

#include <QObject>
#include <QPoint>

class QWidget;

namespace corvaly {

class WindowDragger : public QObject {
  Q_OBJECT
 public:
  explicit WindowDragger(QWidget* handle);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* handle_;
  bool dragging_ = false;
  QPoint grabOffset_;  // pointer position minus window position
};

}  // namespace corvaly
