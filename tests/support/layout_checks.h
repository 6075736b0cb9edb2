#pragma once
// What a user notices of where a component stands: shown, inside its window,
// clear of its neighbours, its text not cut.

#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace corvaly::test {

inline QRect rectInWindow(const QWidget& w) { return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size()); }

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

}  // namespace corvaly::test
