// The validation hint: a callout above the field that a view's query start
// refused, with a picture and the reason.

#include "app/main_window.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/fonts.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

constexpr int kHintGap = 3;  // between the callout's tail and the field

}  // namespace

void MainWindow::buildHints() {
  // A child of the window itself, so that no view clips it.
  tooltip = new Callout({Callout::TailEdge::Bottom, 10, 15, 11}, this);
  tooltip->setObjectName(QStringLiteral("tooltip"));
  tooltip->resize(220, 70);
  Image_tooltip = new ImageBox(tooltip);
  Image_tooltip->setObjectName(QStringLiteral("Image_tooltip"));
  Image_tooltip->setGeometry(2, 0, 60, 60);
  tooltip_text = new TextLabel(tooltip);
  tooltip_text->setObjectName(QStringLiteral("tooltip_text"));
  tooltip_text->setGeometry(64, 2, 220 - 64 - 6, tooltip->bodyRect().height() - 4);
  tooltip_text->setFont(uiFont(12, true));
  tooltip_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  tooltip_text->setWordWrap(true);
  tooltip->hide();
}

void MainWindow::showValidationHint(std::string_view gbkMessage, int picture, QWidget* control) {
  Image_tooltip->setPicture(vxImageList1, picture);
  const QPoint tail(control->width() / 2, -tooltip->height() - kHintGap);
  tooltip->move(control->mapTo(this, QPoint(0, 0)) + tail);
  tooltip_text->setText(gbkMessage);
  // The focus moves first: the lose-focus handler of the field that had it
  // hides the hint, which must not take the new one away.
  control->setFocus(Qt::OtherFocusReason);
  tooltip->show();
  tooltip->raise();
}

void MainWindow::tooltipTEXT(std::string_view gbkMessage, int picture, TextBox* box) {
  showValidationHint(gbkMessage, picture, box);
}

void MainWindow::tooltipDATE(std::string_view gbkMessage, int picture, CalendarBox* box) {
  showValidationHint(gbkMessage, picture, box);
}

void MainWindow::hideTooltip() { tooltip->hide(); }

}  // namespace corvaly
