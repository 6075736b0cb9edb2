// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/callout.h"

#include <QPainter>
#include <QPainterPath>

namespace corvaly {

// Paints a rounded box and its tail as one outline and, while clicks are taken, masks the widget
// to their bounds. bodyRect divides the widget between the two from tail_, and both shape and
// paintEvent build on it, so mask and drawing agree. The mouse attribute set here doubles as the
// mode flag: setTail and resizeEvent renew the mask only while it is off.
Callout::Callout(Tail tail, QWidget* parent) : QWidget(parent), tail_(tail) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRect Callout::bodyRect() const {
  switch (tail_.edge) {
    case TailEdge::Bottom:
      return rect().adjusted(0, 0, 0, -tail_.length);
    case TailEdge::Left:
      return rect().adjusted(tail_.length, 0, 0, 0);
    case TailEdge::Right:
      return rect().adjusted(0, 0, -tail_.length, 0);
    case TailEdge::Top:
      break;
  }
  return rect().adjusted(0, tail_.length, 0, 0);
}

// Width and length stay. A new edge shifts bodyRect, so content placed by it has to be placed
// again, as FieldHint does with placeInBody.
void Callout::setTail(TailEdge edge, int offset) {
  tail_.edge = edge;
  tail_.offset = offset;
  if (!testAttribute(Qt::WA_TransparentForMouseEvents)) setMask(shape());
  update();
}

void Callout::setFill(QColor fill, QColor border) {
  fill_ = fill;
  border_ = border;
  update();
}

void Callout::setTakesClicks(bool takes) {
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
  // The extra pixel holds the outline at the far end: with offset 10 and width 15 the path reaches
  // x = 25, and this covers columns 10 to 25.
  QRect tail(tail_.offset, 0, tail_.width + 1, tail_.length);
  if (tail_.edge == TailEdge::Bottom) tail.moveTop(body.bottom() + 1);
  if (tail_.edge == TailEdge::Left) tail = QRect(0, tail_.offset, tail_.length, tail_.width + 1);
  if (tail_.edge == TailEdge::Right) tail = QRect(body.right() + 1, tail_.offset, tail_.length, tail_.width + 1);
  return QRegion(body).united(tail);
}

void Callout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!testAttribute(Qt::WA_TransparentForMouseEvents)) setMask(shape());
}

void Callout::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in, so that the one-pixel pen fills whole pixels inside the widget.
  const QRectF body = QRectF(bodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(body, 6, 6);
  QPainterPath tail;
  // Along the edge: from the offset to the offset and the width.
  const qreal start = tail_.offset;
  const qreal end = tail_.offset + tail_.width;
  switch (tail_.edge) {
    case TailEdge::Bottom:
      // The tail's base lies one pixel inside the body, so that the union below leaves no line
      // across the joint.
      tail.moveTo(start, body.bottom() - 1);
      tail.lineTo(start, height() - 0.5);
      tail.lineTo(end, body.bottom() - 1);
      break;
    case TailEdge::Top:
      tail.moveTo(start, body.top() + 1);
      tail.lineTo(start, 0.5);
      tail.lineTo(end, body.top() + 1);
      break;
    case TailEdge::Left:
      tail.moveTo(body.left() + 1, start);
      tail.lineTo(0.5, start);
      tail.lineTo(body.left() + 1, end);
      break;
    case TailEdge::Right:
      tail.moveTo(body.right() - 1, start);
      tail.lineTo(width() - 0.5, start);
      tail.lineTo(body.right() - 1, end);
      break;
  }
  tail.closeSubpath();
  path = path.united(tail);
  painter.setPen(QPen(border_, 1));
  painter.setBrush(fill_);
  painter.drawPath(path);
}

}  // namespace corvaly
