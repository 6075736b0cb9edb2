#pragma once
// What a user would notice of a layout: a control shown, inside its window,
// clear of its neighbours, its text not cut. Each check returns an empty
// string when it holds and otherwise says what is wrong, for QVERIFY2.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace corvaly::test {

inline QRect rectIn(const QWidget& window, const QWidget& control) {
  return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

inline QString nameOf(const QWidget& control) {
  return control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                        : control.objectName();
}

// Shown, inside the window, and its text (a label's or a button's) whole.
inline QString seenWhole(const QWidget& window, const QWidget& control) {
  if (!control.isVisibleTo(&window)) return nameOf(control) + QStringLiteral(" is hidden");
  if (!window.rect().contains(rectIn(window, control)))
    return nameOf(control) + QStringLiteral(" reaches out of its window");
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(&control); label && !label->wordWrap())
    text = label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) text = button->text();
  const int room = control.contentsRect().width();
  if (!text.isEmpty() && control.fontMetrics().horizontalAdvance(text) > room)
    return nameOf(control) + QStringLiteral(" cuts its text \"%1\"").arg(text);
  return {};
}

// Every control seen whole and none covering another.
inline QString laidOutClearly(const QWidget& window, const std::vector<const QWidget*>& controls) {
  for (const QWidget* control : controls)
    if (QString fault = seenWhole(window, *control); !fault.isEmpty()) return fault;
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (rectIn(window, *controls[i]).intersects(rectIn(window, *controls[j])))
        return nameOf(*controls[i]) + QStringLiteral(" overlaps ") + nameOf(*controls[j]);
  return {};
}

}  // namespace corvaly::test
