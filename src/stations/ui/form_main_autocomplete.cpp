// The station suggestions of the main window: the four station boxes share
// autoBox, which writes the name the user takes into the box of the last key
// release.

#include <QMouseEvent>

#include "app/ui/form_main.h"
#include "app/ui/string_list_box.h"
#include "app/ui/text_box.h"
#include "app/ui/virtual_key.h"
#include "stations/ui/station_autocomplete.h"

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
  return widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPos).toPoint());
}

// The window's orange for the taken name and a pale one under the mouse, so
// that a click lands where the user expects. The list is opaque: the hints
// and the overlay behind it would otherwise show through its names.
const char* const kListStyle =
    "QListWidget { background: #FFFFFF; color: #202020; border: 1px solid #9A9A9A; outline: none; }"
    "QListWidget::item:hover { background: #FCE9CF; }"
    "QListWidget::item:selected { background: #DF9030; color: #FFFFFF; }";

}  // namespace

void TFormMain::connectAutoComplete() {
  autoBox->setStyleSheet(QLatin1String(kListStyle));
  connect(Text_yp_StartStation, &TextBox::keyUp, this, &TFormMain::Text_yp_StartStationKeyUp);
  connect(Text_yp_ArriveStation, &TextBox::keyUp, this, &TFormMain::Text_yp_ArriveStationKeyUp);
  connect(Text_sp_StartStation, &TextBox::keyUp, this, &TFormMain::Text_sp_StartStationKeyUp);
  connect(Text_sp_ArriveStation, &TextBox::keyUp, this, &TFormMain::Text_sp_ArriveStationKeyUp);
  connect(autoBox, &StringListBox::changed, this, &TFormMain::autoBoxChange);
  connect(autoBox, &StringListBox::click, this, &TFormMain::autoBoxClick);
  connect(autoBox, &StringListBox::keyDown, this, &TFormMain::autoBoxKeyDown);

  // Sees every press before it is delivered and lets it through.
  appMessageHook = [this](QObject*, QEvent* event) {
    if (!isPress(*event) || !autoBox->isVisible()) return;
    const QPointF at = static_cast<const QMouseEvent*>(event)->globalPosition();
    if (!isUnder(autoBox, at) && !isUnder(Text_sp_StartStation, at)) autoBox->hide();
  };
}

void TFormMain::stationBoxKeyUp(TextBox* box, int key) {
  currentStationBox = box;
  stationAutoComplete(static_cast<std::uint16_t>(key), box->text(), box, autoBox);
}

void TFormMain::Text_yp_StartStationKeyUp(int key) {
  stationBoxKeyUp(Text_yp_StartStation, key);
  if (key == kKeyEnter) Text_yp_ArriveStation->setFocus(Qt::OtherFocusReason);
}

// Enter starts the query only after the list has put its first name into
// the box.
void TFormMain::Text_yp_ArriveStationKeyUp(int key) {
  stationBoxKeyUp(Text_yp_ArriveStation, key);
  if (key == kKeyEnter) startYP();
}

void TFormMain::Text_sp_StartStationKeyUp(int key) {
  stationBoxKeyUp(Text_sp_StartStation, key);
  if (key == kKeyEnter) Text_sp_ArriveStation->setFocus(Qt::OtherFocusReason);
}

void TFormMain::Text_sp_ArriveStationKeyUp(int key) {
  stationBoxKeyUp(Text_sp_ArriveStation, key);
  if (key == kKeyEnter && startSPHandler) startSPHandler();
}

void TFormMain::autoBoxChange() {
  if (currentStationBox && autoBox->itemIndex() >= 0) currentStationBox->setText(autoBox->item(autoBox->itemIndex()));
}

void TFormMain::autoBoxClick() {
  autoBoxChange();
  autoBox->hide();
}

void TFormMain::autoBoxKeyDown(int key) { stationListKey(static_cast<std::uint16_t>(key), currentStationBox, autoBox); }

}  // namespace corvaly
