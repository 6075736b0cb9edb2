// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The visible label of an input. It becomes the input's buddy and, without
// its colon and padding blanks, the input's accessible name, so that screen
// readers and UI automation find the input by what the user sees.

#include <QRect>
#include <QString>
#include <string_view>

class QWidget;

namespace corvaly {

class TextLabel;

TextLabel* addFieldLabel(QWidget* parent, std::string_view gbkCaption, QWidget* input, QRect geometry);

// A new input of type W named `name`, with its label left of it.
template <typename W>
W* addField(QWidget* parent, const char* name, std::string_view gbkLabel, QRect labelGeometry,
            QRect inputGeometry) {
  auto* input = new W(parent);
  input->setObjectName(QLatin1String(name));
  input->setGeometry(inputGeometry);
  addFieldLabel(parent, gbkLabel, input, labelGeometry);
  return input;
}

}  // namespace corvaly
