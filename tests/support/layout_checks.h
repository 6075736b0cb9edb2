// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user sees of a window's components: each one shown whole within
// the window's visible area, clear of its neighbours, its text uncut.
// Header only: the support library itself has no widgets.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <climits>
#include <vector>

namespace corvaly::test {

// The component's rectangle in its window's coordinates.
inline QRect rectInWindow(const QWidget& widget) {
  return {widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()};
}

// The part of the window where the component can show: the window's shape
// (its mask, if it has one) cut to every parent between them.
inline QRegion visibleArea(const QWidget& widget) {
  const QWidget* window = widget.window();
  QRegion area = window->mask().isEmpty() ? QRegion(window->rect()) : window->mask();
  for (const QWidget* parent = widget.parentWidget(); parent && parent != window;
       parent = parent->parentWidget())
    area &= rectInWindow(*parent);
  return area;
}

// Shown, and no part of drawn (in the window's coordinates) cut off by the
// window's edge or shape.
inline bool shownWhole(const QWidget& widget, const QRect& drawn) {
  return widget.isVisible() && QRegion(drawn).subtracted(visibleArea(widget)).isEmpty();
}
inline bool shownWhole(const QWidget& widget) { return shownWhole(widget, rectInWindow(widget)); }

// Where the label's text is drawn, in its window's coordinates.
inline QRect textRectInWindow(const QLabel& label) {
  const int wrap = label.wordWrap() ? int(Qt::TextWordWrap) : 0;
  const QRect drawn =
      label.fontMetrics().boundingRect(label.contentsRect(), int(label.alignment()) | wrap, label.text());
  return drawn.translated(label.mapTo(label.window(), QPoint(0, 0)));
}

// The whole text fits inside the label.
inline bool textWhole(const QLabel& label) {
  return label.contentsRect()
      .translated(label.mapTo(label.window(), QPoint(0, 0)))
      .contains(textRectInWindow(label));
}

// The caption fits the button at the size the button itself asks for.
inline bool textWhole(const QAbstractButton& button) {
  const QSize wanted = button.sizeHint();
  return wanted.width() <= button.width() && wanted.height() <= button.height();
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

inline bool overlaps(const QWidget& a, const QWidget& b) { return rectInWindow(a).intersects(rectInWindow(b)); }

// The text in the widget's font within its contents: on one line, or, with
// wrap, broken at words within its width and all lines within its height.
inline bool textFits(const QWidget& widget, const QString& text, bool wrap = false) {
  const QRect room = widget.contentsRect();
  const QRect needed = widget.fontMetrics().boundingRect(QRect(0, 0, wrap ? room.width() : INT_MAX, INT_MAX),
                                                         wrap ? int(Qt::TextWordWrap) : 0, text);
  return needed.width() <= room.width() && needed.height() <= room.height();
}
inline bool wrappedTextFits(const QWidget& widget, const QString& text) { return textFits(widget, text, true); }

inline bool shownInsideWindow(const QWidget& w) {
  return w.isVisible() && w.window()->rect().contains(rectInWindow(w));
}

// The names of the first two widgets that overlap; empty when none do.
inline QString firstOverlap(const std::vector<const QWidget*>& widgets) {
  for (size_t i = 0; i < widgets.size(); ++i)
    for (size_t j = i + 1; j < widgets.size(); ++j)
      if (rectInWindow(*widgets[i]).intersects(rectInWindow(*widgets[j])))
        return widgets[i]->objectName() + QLatin1String(" / ") + widgets[j]->objectName();
  return {};
}

// One line of `text` fits into w beside `reserved` pixels (an indicator, margins).
inline bool lineFits(const QWidget& w, const QString& text, int reserved = 0) {
  return QFontMetrics(w.font()).horizontalAdvance(text) + reserved <= w.contentsRect().width();
}

// Every line of a label's text shows: on one line, or wrapped within its height.
inline bool labelTextFits(const QLabel& label) {
  if (label.wordWrap()) return label.heightForWidth(label.width()) <= label.height();
  return lineFits(label, label.text());
}

struct Placed {
  const char* what;
  QRect rect;  // in the window's coordinates
};

// The first two that share a pixel, as "a / b"; empty when none do.
inline QString firstOverlap(const std::vector<Placed>& placed) {
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = i + 1; j < placed.size(); ++j)
      if (placed[i].rect.intersects(placed[j].rect))
        return QString::fromUtf8(placed[i].what) + QStringLiteral(" / ") + QString::fromUtf8(placed[j].what);
  return {};
}

// Every control shown whole with its text uncut, and no two sharing a pixel;
// empty when all holds, otherwise what is wrong (for QVERIFY2).
inline QString laidOutClearly(const std::vector<const QWidget*>& controls) {
  for (const QWidget* control : controls) {
    const QString name = control->objectName();
    if (!shownWhole(*control)) return name + QStringLiteral(" is not shown whole");
    const auto* label = qobject_cast<const QLabel*>(control);
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if ((label && !textWhole(*label)) || (button && !textWhole(*button)))
      return name + QStringLiteral(" cuts its text");
  }
  return firstOverlap(controls);
}

// The name of the first field of the window, other than `field`, whose part
// in view lies under `callout`; empty when it hides none.
inline QString fieldUnder(const QWidget& window, const QWidget& field, const QWidget& callout) {
  const QRect place(callout.mapTo(&window, QPoint(0, 0)), callout.size());
  for (const QWidget* other : window.findChildren<QWidget*>()) {
    const bool input = qobject_cast<const QLineEdit*>(other) || qobject_cast<const QAbstractButton*>(other) ||
                       qobject_cast<const QComboBox*>(other) || qobject_cast<const QAbstractItemView*>(other);
    if (!input || other == &field || !other->isVisible() || callout.isAncestorOf(other)) continue;
    const QRect shown = other->visibleRegion().boundingRect().translated(other->mapTo(&window, QPoint(0, 0)));
    if (shown.intersects(place)) return other->objectName();
  }
  return {};
}

}  // namespace corvaly::test
