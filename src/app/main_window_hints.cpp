// The validation hint: a callout below the field that a view's query start
// refused, with a picture and the reason. Below, since the fields stand just
// under the header: above them it would hide the title and the view buttons.

#include <QLineEdit>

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
  fieldHint = new Callout({Callout::TailEdge::Top, 10, 15, 11}, this);
  fieldHint->setObjectName(QStringLiteral("fieldHint"));
  fieldHint->resize(220, 70);
  const QRect body = fieldHint->bodyRect();
  fieldHintPicture = new ImageBox(fieldHint);
  fieldHintPicture->setObjectName(QStringLiteral("fieldHintPicture"));
  fieldHintPicture->setGeometry(body.left() + 2, body.top(), 60, 60);
  fieldHintText = new TextLabel(fieldHint);
  fieldHintText->setObjectName(QStringLiteral("fieldHintText"));
  fieldHintText->setGeometry(body.left() + 64, body.top() + 2, body.width() - 64 - 6, body.height() - 4);
  fieldHintText->setFont(uiFont(12, true));
  fieldHintText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fieldHintText->setWordWrap(true);
  fieldHint->hide();
}

void MainWindow::showValidationHint(std::string_view gbkMessage, int picture, QWidget* control) {
  fieldHintPicture->setPicture(pictures_, picture);
  const QPoint tail(control->width() / 2, control->height() + kHintGap);
  fieldHint->move(control->mapTo(this, QPoint(0, 0)) + tail);
  fieldHintText->setText(gbkMessage);
  // Typing answers the hint; it would otherwise stand where the station
  // suggestions open.
  if (auto* box = qobject_cast<QLineEdit*>(control))
    connect(box, &QLineEdit::textEdited, fieldHint, &QWidget::hide, Qt::UniqueConnection);
  // The focus moves first: the lose-focus handler of the field that had it
  // hides the hint, which must not take the new one away.
  control->setFocus(Qt::OtherFocusReason);
  fieldHint->show();
  fieldHint->raise();
}

void MainWindow::showFieldHint(std::string_view gbkMessage, int picture, TextBox* box) {
  showValidationHint(gbkMessage, picture, box);
}

void MainWindow::showDateHint(std::string_view gbkMessage, int picture, CalendarBox* box) {
  showValidationHint(gbkMessage, picture, box);
}

void MainWindow::hideFieldHint() { fieldHint->hide(); }

}  // namespace corvaly
