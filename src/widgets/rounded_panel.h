// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rounded rectangle filled with a vertical gradient.

#include <QColor>
#include <QWidget>

namespace corvaly {

class RoundedPanel : public QWidget {
  Q_OBJECT
 public:
  RoundedPanel(QColor top, QColor bottom, qreal radius, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor top_;
  QColor bottom_;
  qreal radius_;
};

}  // namespace corvaly
