// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/callout.h"

#include <QPainter>
#include <QPainterPath>

namespace corvaly {

// Paints a rounded body joined to a three-cornered tail, both worked out from tail_ and the
// widget's size. bodyRect makes the split that the painting and the mask share. While the callout
// takes clicks, a mask cuts it to shape(), and a resize or a move of the tail renews that mask.
Callout::Callout(Tail tail, QWidget* parent) : QWidget(parent), tail_(tail) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// With a height of 70 and a tail length of 11 at the top, the body takes rows 11 to 69.
QRect Callout::bodyRect() const {
  return tail_.edge == TailEdge::Bottom ? rect().adjusted(0, 0, 0, -tail_.length)
                                        : rect().adjusted(0, tail_.length, 0, 0);
}

void Callout::setTailEdge(TailEdge edge) {
  tail_.edge = edge;
  if (!testAttribute(Qt::WA_TransparentForMouseEvents)) setMask(shape());
  update();
}

void Callout::setFill(QColor fill, QColor border) {
  fill_ = fill;
  border_ = border;
  update();
}

void Callout::setTakesClicks(bool takes) {
  // This attribute also serves as the record of the mode: the other methods test it to learn
  // whether there is a mask to renew.
  setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
  if (takes)
    setMask(shape());
  else
    clearMask();
}

// The rectangle and the tail's bounding box: everything drawn, nothing of
// the drawing cut off by the mask.
QRegion Callout::shape() const {
  const QRect body = bodyRect();
  const QRect tail = tail_.edge == TailEdge::Bottom
                         ? QRect(tail_.offset, body.bottom() + 1, tail_.width + 1, tail_.length)
                         : QRect(tail_.offset, 0, tail_.width + 1, tail_.length);
  return QRegion(body).united(tail);
}

void Callout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!testAttribute(Qt::WA_TransparentForMouseEvents)) setMask(shape());
}

void Callout::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
  // widget.
  const QRectF body = QRectF(bodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(body, 6, 6);
  QPainterPath tail;
  const qreal left = tail_.offset;
  const qreal right = tail_.offset + tail_.width;
  if (tail_.edge == TailEdge::Bottom) {
    // The tail's base lies one pixel inside the body, so that the union below gives one outline
    // with no border line between the two.
    tail.moveTo(left, body.bottom() - 1);
    tail.lineTo(left, height() - 0.5);
    tail.lineTo(right, body.bottom() - 1);
  } else {
    tail.moveTo(left, body.top() + 1);
    tail.lineTo(left, 0.5);
    tail.lineTo(right, body.top() + 1);
  }
  tail.closeSubpath();
  path = path.united(tail);
  painter.setPen(QPen(border_, 1));
  painter.setBrush(fill_);
  painter.drawPath(path);
}

}  // namespace corvaly
