#pragma once
// What a user notices of where a component stands: shown whole inside its
// window, clear of its neighbours, its text not cut.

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

// The text in the widget's font within its contents: on one line, or, with
// wrap, broken at words within its width and all lines within its height.
inline bool textFits(const QWidget& widget, const QString& text, bool wrap = false) {
  const QRect room = widget.contentsRect();
  const QRect needed = widget.fontMetrics().boundingRect(QRect(0, 0, wrap ? room.width() : INT_MAX, INT_MAX),
                                                         wrap ? int(Qt::TextWordWrap) : 0, text);
  return needed.width() <= room.width() && needed.height() <= room.height();
}

}  // namespace corvaly::test
