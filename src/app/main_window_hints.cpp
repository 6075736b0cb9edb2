// SPDX-License-Identifier: GPL-3.0-or-later
// The validation hint: a callout below the field that a view's query start
// refused, with a picture and the reason. Below, since the fields stand just
// under the header: above them it would hide the title and the view buttons.

#include <QLineEdit>

#include "app/main_window.h"
#include "widgets/calendar_box.h"
#include "widgets/field_hint.h"
#include "widgets/text_box.h"

namespace corvaly {

void MainWindow::buildHints() { fieldHint = new FieldHint(pictures_, this); }

void MainWindow::showFieldHint(std::string_view gbkMessage, int picture, TextBox* box) {
  fieldHint->showAt(box, gbkMessage, picture);
}

void MainWindow::showDateHint(std::string_view gbkMessage, int picture, CalendarBox* box) {
  fieldHint->showAt(box, gbkMessage, picture);
}

void MainWindow::hideFieldHint() { fieldHint->hide(); }

}  // namespace corvaly
