// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/text_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>

#include "core/gbk.h"
#include "widgets/virtual_key.h"

namespace corvaly {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
  setClearButtonEnabled(true);
  // The clear button is the box's only button; Qt leaves it nameless.
  if (auto* clear = findChild<QToolButton*>()) {
    clear->setAccessibleName(QStringLiteral("清除"));
    clear->setToolTip(QStringLiteral("清除"));
  }
}

std::string TextBox::text() const { return fromQString(QLineEdit::text()); }

void TextBox::setText(std::string_view gbk) { QLineEdit::setText(toQString(gbk)); }

void TextBox::keyPressEvent(QKeyEvent* event) {
  emit keyDown(virtualKey(*event));
  QLineEdit::keyPressEvent(event);
}

void TextBox::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  // A held key repeats its key-down only; it is released once.
  if (!event->isAutoRepeat()) emit keyUp(virtualKey(*event));
}

void TextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  emit focusGained();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A pop-up (menu, calendar) borrows the focus only for a moment.
  if (event->reason() != Qt::PopupFocusReason) emit focusLost();
}

}  // namespace corvaly
