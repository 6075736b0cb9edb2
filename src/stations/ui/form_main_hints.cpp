// The callout hints beside the input fields: the validation hint that the
// query starters show, and the one-time hint on typing stations in pinyin.

#include "app/ui/calendar_box.h"
#include "app/ui/callout.h"
#include "app/ui/fonts.h"
#include "app/ui/form_main.h"
#include "app/ui/string_list_box.h"
#include "app/ui/text_box.h"
#include "app/ui/text_label.h"
#include "app/ui/visual_tag.h"
#include "fetch/gbk.h"

namespace corvaly {

namespace {

// Builds the window's two callouts and the station list, and ties the callouts to the focus of the
// input fields. One callout, tooltip, is shared by all validation messages: showValidationHint
// moves it to a field, and the focus-lost handlers hide it. The other, tooltiptemp, appears when
// the departure box gains the focus while that box's tag is 0. buildHints has to run before
// connectHints, which connects to the Text2 label created there.
constexpr int kHintGap = 3;  // between the callout's tail and the field

// Places, fills and shows the shared callout for one field. The offset is half the field's width
// across and the callout's height plus the gap upwards: a field 100 wide and a callout 70 high
// give (50, -73).
void showValidationHint(TFormMain& form, std::string_view message, int picture, QWidget* control) {
  form.Image_tooltip->setPicture(form.vxImageList1, picture);
  const QPoint tail(control->width() / 2, -form.tooltip->height() - kHintGap);
  form.placeAtControl(form.tooltip, control, tail);
  form.tooltip_text->setText(message);
  // The focus moves first: the lose-focus handler of the field that had it
  // hides the hint, which must not take the new one away.
  control->setFocus(Qt::OtherFocusReason);
  form.tooltip->show();
  form.tooltip->raise();
}

}  // namespace

void TFormMain::buildHints() {
  tooltip = new Callout({Callout::TailEdge::Bottom, 10, 15, 11}, this);
  tooltip->setObjectName(QStringLiteral("tooltip"));
  tooltip->resize(220, 70);
  Image_tooltip = new ImageBox(tooltip);
  Image_tooltip->setObjectName(QStringLiteral("Image_tooltip"));
  Image_tooltip->setGeometry(2, 0, 60, 60);
  tooltip_text = new TextLabel(tooltip);
  tooltip_text->setObjectName(QStringLiteral("tooltip_text"));
  // The text starts right of the 60-pixel picture and leaves 6 pixels at the right edge, so it is
  // 220 - 64 - 6 = 150 wide.
  tooltip_text->setGeometry(64, 2, 220 - 64 - 6, tooltip->bodyRect().height() - 4);
  tooltip_text->setFont(uiFont(12, true));
  tooltip_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  tooltip_text->setWordWrap(true);
  tooltip->hide();

  // Its parent is the view, not the window as for tooltip, so its position counts from the view's
  // top: 100 - 73 = 27.
  tooltiptemp = new Callout({Callout::TailEdge::Top, 15, 15, 11}, LayoutCenter_YP);
  tooltiptemp->setObjectName(QStringLiteral("tooltiptemp"));
  // Just under the departure box: (82, 100) in the window, whose views
  // begin 73 below its top.
  tooltiptemp->setGeometry(82, 100 - 73, 162, 66);
  Text2 = new TextLabel(tooltiptemp);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setText(utf8ToGbk("        支持智能拼音或简拼输入，例如：“北京”只需输入“beijing”或“bj”"));
  Text2->setGeometry(tooltiptemp->bodyRect().adjusted(5, 2, -4, -2));
  Text2->setFont(uiFont(11));
  Text2->setWordWrap(true);
  Text2->setCursor(Qt::PointingHandCursor);
  tooltiptemp->setTakesClicks(true);
  tooltiptemp->hide();

  // The list is a child of the window itself, so it can extend beyond the view that holds the
  // station box.
  autoBox = new StringListBox(this);
  autoBox->setObjectName(QStringLiteral("autoBox"));
  autoBox->setAccessibleName(QStringLiteral("车站提示"));
  autoBox->setItemHeight(19);
  autoBox->resize(100, 260);
  autoBox->hide();
}

void TFormMain::connectHints() {
  connect(Text_yp_StartStation, &TextBox::focusGained, this, &TFormMain::Text_yp_StartStationEnterFocus);
  connect(Text_yp_StartStation, &TextBox::focusLost, this, &TFormMain::Text_yp_StartStationKillFocus);
  connect(Text2, &TextLabel::clicked, this, &TFormMain::Text2Click);
  connect(Text_yp_ArriveStation, &TextBox::focusLost, this, &TFormMain::Text_yp_ArriveStationKillFocus);
  connect(Text_yp_StartTime, &CalendarBox::focusLost, this, &TFormMain::Text_yp_StartTimeKillFocus);
  connect(Text_sp_ArriveStation, &TextBox::focusLost, this, &TFormMain::Text_sp_ArriveStationKillFocus);
  connect(Text_sp_StartTime, &CalendarBox::focusLost, this, &TFormMain::Text_sp_StartTimeKillFocus);
}

// Same steps as tooltipDATE; only the field's type differs, and both pass as a plain QWidget.
void TFormMain::tooltipTEXT(std::string_view gbkMessage, int picture, TextBox* box) {
  showValidationHint(*this, gbkMessage, picture, box);
}

void TFormMain::tooltipDATE(std::string_view gbkMessage, int picture, CalendarBox* box) {
  showValidationHint(*this, gbkMessage, picture, box);
}

void TFormMain::Text_yp_StartStationEnterFocus() {
  // A tag other than 0 means the pinyin hint was already dismissed, by a click on it or by leaving
  // the box.
  if (tagOf(Text_yp_StartStation) != 0) return;
  tooltiptemp->show();
  tooltiptemp->raise();
}

void TFormMain::Text2Click() {
  // Setting the tag keeps the hint from coming back the next time the box gains the focus.
  setTag(Text_yp_StartStation, 1);
  tooltiptemp->hide();
}

// Leaving the box counts as having seen the pinyin hint, just like a click on it. The validation
// hint goes too, since it may be pointing at this box.
void TFormMain::Text_yp_StartStationKillFocus() {
  setTag(Text_yp_StartStation, 1);
  tooltiptemp->hide();
  tooltip->hide();
}

void TFormMain::Text_yp_ArriveStationKillFocus() { tooltip->hide(); }

void TFormMain::Text_yp_StartTimeKillFocus() { tooltip->hide(); }

void TFormMain::Text_sp_ArriveStationKillFocus() { tooltip->hide(); }

void TFormMain::Text_sp_StartTimeKillFocus() { tooltip->hide(); }

}  // namespace corvaly
