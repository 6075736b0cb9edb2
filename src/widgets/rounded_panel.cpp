// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/rounded_panel.h"

#include <QLinearGradient>
#include <QPainter>

namespace corvaly {

// Paints the whole widget from two colours and a radius fixed at construction. The gradient is
// built anew at each paint, so that it spans the present height.
RoundedPanel::RoundedPanel(QColor top, QColor bottom, qreal radius, QWidget* parent)
    : QWidget(parent), top_(top), bottom_(bottom), radius_(radius) {}

void RoundedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, top_);
  gradient.setColorAt(1, bottom_);
  // Without this the default pen would stroke an outline around the shape.
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

}  // namespace corvaly
