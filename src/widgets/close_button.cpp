// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/close_button.h"

#include <QPainter>

namespace corvaly {

// Paints a light cross, on a red ground while the pointer is over it, and closes its window when
// clicked. Enter and leave events only ask for a repaint, since the paint reads the hover and
// pressed states itself.
CloseButton::CloseButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QStringLiteral("关闭"));
  setToolTip(QStringLiteral("关闭"));
  // window() is looked up at the click, so the button may be moved to another parent after it is
  // made.
  connect(this, &QAbstractButton::clicked, this, [this] { window()->close(); });
}

void CloseButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  update();
}

void CloseButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}

void CloseButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (underMouse()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? QColor(0xB0, 0x20, 0x20) : QColor(0xD9, 0x3A, 0x3A));
    painter.drawRoundedRect(box, 3, 3);
  }
  QPen pen(QColor(0xF0, 0xF0, 0xF0));
  pen.setWidthF(1.8);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // At the hinted 20 by 20 pixels, the cross spans 8 by 8.
  const QRectF cross = box.adjusted(5, 5, -5, -5);
  painter.drawLine(cross.topLeft(), cross.bottomRight());
  painter.drawLine(cross.topRight(), cross.bottomLeft());
}

}  // namespace corvaly
