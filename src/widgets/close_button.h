// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small cross that closes the window holding it.

#include <QAbstractButton>

namespace corvaly {

class CloseButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CloseButton(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {20, 20}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

}  // namespace corvaly
