// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/busy_indicator.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

#include "widgets/accessibility.h"

namespace corvaly {

namespace {
// Draws a ring of twelve lines whose brightest one moves on with each timer tick. Showing, hiding
// and enabling all lead to updateSpinning, which starts or stops the timer and tells assistive
// tools. A tick only advances step_ and asks for a repaint; the paint derives the lines' opacity
// from step_.
constexpr int kLines = 12;
}

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
  useToolkitAccessibility();
  setAccessibleName(QStringLiteral("活动指示器"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(80);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % kLines;
    update();
  });
}

// Acts only when the wanted state differs from the timer's, so a repeated event neither restarts
// the interval nor announces the same state twice.
void BusyIndicator::updateSpinning() {
  const bool spin = isEnabled() && isVisible();
  if (spin == timer_.isActive()) return;
  if (spin)
    timer_.start();
  else
    timer_.stop();
  // The flags name the states that changed, not their new values.
  QAccessible::State changed;
  changed.animated = true;
  changed.busy = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

void BusyIndicator::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    updateSpinning();
    update();
  }
}

void BusyIndicator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateSpinning();
}

void BusyIndicator::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  updateSpinning();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = std::min(width(), height());
  painter.translate(width() / 2.0, height() / 2.0);
  QPen pen(isEnabled() ? QColor(0xDD, 0x81, 0x1D) : QColor(0x90, 0x90, 0x90));
  pen.setWidthF(side / 12.0);
  pen.setCapStyle(Qt::RoundCap);
  for (int i = 0; i < kLines; ++i) {
    // The line at the current step is the brightest; the others fade behind it.
    const int age = (step_ - i + kLines) % kLines;
    QColor color = pen.color();
    color.setAlphaF(isEnabled() ? 1.0 - age / static_cast<qreal>(kLines) * 0.85 : 0.5);
    pen.setColor(color);
    painter.setPen(pen);
    painter.save();
    // Rotates from the saved axes; without save and restore the angles would add up.
    painter.rotate(360.0 * i / kLines);
    painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.44));
    painter.restore();
  }
}

}  // namespace corvaly
