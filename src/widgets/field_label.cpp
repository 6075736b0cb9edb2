// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/field_label.h"

#include "widgets/text_label.h"

namespace corvaly {

// Makes a right-aligned label, ties it to the input as its buddy, and names the input for
// accessibility after the caption.
TextLabel* addFieldLabel(QWidget* parent, std::string_view gbkCaption, QWidget* input, QRect geometry) {
  auto* label = new TextLabel(parent);
  label->setText(gbkCaption);
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(input);
  QString name = label->text();
  // U+FF1A is the full-width colon. Blanks inside the caption go as well.
  name.remove(QChar(0xFF1A)).remove(QLatin1Char(':')).remove(QLatin1Char(' '));
  input->setAccessibleName(name);
  return label;
}

}  // namespace corvaly
