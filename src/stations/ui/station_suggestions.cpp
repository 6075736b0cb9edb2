// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/ui/station_suggestions.h"

#include <QApplication>
#include <QMouseEvent>

#include "stations/ui/station_autocomplete.h"
#include "widgets/string_list_box.h"
#include "widgets/text_box.h"

namespace corvaly {

namespace {

bool isPress(const QEvent& event) {
  if (event.type() != QEvent::MouseButtonPress) return false;
  const Qt::MouseButton button = static_cast<const QMouseEvent&>(event).button();
  return button == Qt::LeftButton || button == Qt::RightButton;
}

// A hidden widget is under no mouse, though its rectangle may lie where the
// other view shows its own boxes.
bool isUnder(const QWidget* widget, QPointF globalPos) {
  return widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPos).toPoint());
}

// The window's orange for the taken name and a pale one under the mouse, so
// that a click lands where the user expects. The list is opaque: the hints
// and the overlay behind it would otherwise show through its names.
const char* const kListStyle =
    "QListWidget { background: #FFFFFF; color: #202020; border: 1px solid #9A9A9A; outline: none; }"
    "QListWidget::item:hover { background: #FCE9CF; }"
    "QListWidget::item:selected { background: #DF9030; color: #FFFFFF; }";

}  // namespace

StationSuggestions::StationSuggestions(QWidget* window) : QObject(window) {
  autoBox = new StringListBox(window);
  autoBox->setObjectName(QStringLiteral("autoBox"));
  autoBox->setAccessibleName(QStringLiteral("车站提示"));
  autoBox->setItemHeight(19);
  autoBox->resize(100, 260);
  autoBox->setStyleSheet(QLatin1String(kListStyle));
  autoBox->hide();

  connect(autoBox, &StringListBox::changed, this, &StationSuggestions::autoBoxChange);
  connect(autoBox, &StringListBox::click, this, &StationSuggestions::autoBoxClick);
  connect(autoBox, &StringListBox::keyDown, this, &StationSuggestions::autoBoxKeyDown);
  qApp->installEventFilter(this);
}

StationSuggestions::~StationSuggestions() { qApp->removeEventFilter(this); }

void StationSuggestions::attach(TextBox* box, bool pressKeepsList) {
  connect(box, &TextBox::keyUp, this, [this, box](int key) { stationBoxKeyUp(box, key); });
  if (pressKeepsList) pressKeepsListIn = box;
}

void StationSuggestions::stationBoxKeyUp(TextBox* box, int key) {
  currentStationBox = box;
  stationAutoComplete(static_cast<std::uint16_t>(key), box->text(), box, autoBox);
}

void StationSuggestions::autoBoxChange() {
  if (currentStationBox && autoBox->itemIndex() >= 0)
    currentStationBox->setText(autoBox->item(autoBox->itemIndex()));
}

void StationSuggestions::autoBoxClick() {
  autoBoxChange();
  autoBox->hide();
}

void StationSuggestions::autoBoxKeyDown(int key) {
  stationListKey(static_cast<std::uint16_t>(key), currentStationBox, autoBox);
}

bool StationSuggestions::eventFilter(QObject* watched, QEvent* event) {
  appMessageHook(watched, *event);
  return false;
}

void StationSuggestions::appMessageHook(QObject* watched, const QEvent& event) {
  if (!autoBox->isVisible()) return;
  // Tab on to a field of the same window leaves the list behind, where it
  // would cover the fields below the box.
  if (event.type() == QEvent::FocusIn) {
    auto* focused = qobject_cast<QWidget*>(watched);
    if (focused && focused->window() == autoBox->window() && focused != currentStationBox &&
        focused != pressKeepsListIn && focused != autoBox && !autoBox->isAncestorOf(focused))
      autoBox->hide();
    return;
  }
  if (!isPress(event)) return;
  const QPointF at = static_cast<const QMouseEvent&>(event).globalPosition();
  if (!isUnder(autoBox, at) && !isUnder(pressKeepsListIn, at)) autoBox->hide();
}

}  // namespace corvaly
