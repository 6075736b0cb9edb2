// The resale view's behaviour: Enter in its station boxes and the hints
// beside its fields.

#include "resale/ui/sp_view.h"

#include <QTimer>

#include "app/ui/calendar_box.h"
#include "app/ui/check_box.h"
#include "app/ui/picture_button.h"
#include "app/ui/text_box.h"
#include "app/ui/view_shell.h"
#include "app/ui/virtual_key.h"
#include "stations/ui/station_suggestions.h"

namespace corvaly {

SpView::SpView(ViewShell& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
  setObjectName(QStringLiteral("LayoutCenter_SP"));
  buildSpView();

  Timer_SP_Loop = new QTimer(this);
  Timer_SP_Loop->setObjectName(QStringLiteral("Timer_SP_Loop"));
  Timer_SP_Loop->setInterval(3);

  Text_sp_StartTime->setDate(shell_.clock().today());
  Text_sp_StartTime->setText("");
  btn_sp_start->setPicture(shell_.pictures(), kPictureArrow);

  connect(Text_sp_ArriveStation, &TextBox::focusLost, this, &SpView::Text_sp_ArriveStationKillFocus);
  connect(Text_sp_StartTime, &CalendarBox::focusLost, this, &SpView::Text_sp_StartTimeKillFocus);
}

void SpView::attachSuggestions(StationSuggestions& suggestions) {
  // Attached first: the list is rebuilt before this view's handlers see Enter.
  // A press in the departure box leaves the list shown.
  suggestions.attach(Text_sp_StartStation, true);
  suggestions.attach(Text_sp_ArriveStation);
  connect(Text_sp_StartStation, &TextBox::keyUp, this, &SpView::Text_sp_StartStationKeyUp);
  connect(Text_sp_ArriveStation, &TextBox::keyUp, this, &SpView::Text_sp_ArriveStationKeyUp);
}

bool SpView::alertWanted() const { return isAlert->isChecked(); }

void SpView::windowClosing() { Timer_SP_Loop->stop(); }

void SpView::Text_sp_StartStationKeyUp(int key) {
  if (key == kKeyEnter) Text_sp_ArriveStation->setFocus(Qt::OtherFocusReason);
}

void SpView::Text_sp_ArriveStationKeyUp(int key) {
  if (key == kKeyEnter) emit startSPRequested();
}

void SpView::Text_sp_ArriveStationKillFocus() { shell_.hideTooltip(); }

void SpView::Text_sp_StartTimeKillFocus() { shell_.hideTooltip(); }

}  // namespace corvaly
