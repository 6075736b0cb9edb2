#pragma once
// What a user notices of a window's layout, as QVERIFY-friendly checks: a
// control is shown whole inside its window, does not cover a neighbour, and
// its text is not cut.

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QWidget>
#include <climits>

namespace corvaly::test {

// The widget's area in its window's coordinates.
inline QRect rectInWindow(const QWidget& widget) {
  return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

// Shown, and cut by none of its containers up to the window.
inline bool insideWindow(const QWidget& widget) {
  if (!widget.isVisible()) return false;
  QRect area(QPoint(0, 0), widget.size());
  for (const QWidget* w = &widget; !w->isWindow(); w = w->parentWidget()) {
    area.translate(w->pos());
    if (!w->parentWidget()->rect().contains(area)) return false;
  }
  return true;
}

inline bool overlaps(const QWidget& a, const QWidget& b) {
  return rectInWindow(a).intersects(rectInWindow(b));
}

// One line of text in the widget's font within its width and height.
inline bool textFits(const QWidget& widget, const QString& text) {
  const QFontMetrics metrics = widget.fontMetrics();
  return metrics.horizontalAdvance(text) <= widget.width() && metrics.height() <= widget.height();
}

// Text wrapped at word boundaries within the widget's width, all its lines
// within its height.
inline bool wrappedTextFits(const QWidget& widget, const QString& text) {
  const QRect needed =
      widget.fontMetrics().boundingRect(QRect(0, 0, widget.width(), INT_MAX), Qt::TextWordWrap, text);
  return needed.width() <= widget.width() && needed.height() <= widget.height();
}

}  // namespace corvaly::test
