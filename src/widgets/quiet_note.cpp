// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/quiet_note.h"

#include "widgets/fonts.h"

namespace corvaly {

// Makes a child label that starts hidden and lets the mouse through; neither function gives it a
// position, so that is left to the caller.
QLabel* quietNote(QWidget* parent, const char* objectName) {
  auto* note = new QLabel(parent);
  note->setObjectName(QLatin1String(objectName));
  note->setFont(uiFont(12));
  note->setStyleSheet(QStringLiteral("color: #808080; margin: 2px 6px;"));
  note->setAttribute(Qt::WA_TransparentForMouseEvents);
  note->hide();
  return note;
}

void showQuietNote(QLabel& note, const std::string& text) {
  note.setVisible(!text.empty());
  if (text.empty()) return;
  note.setText(QString::fromStdString(text));
  // Siblings created after the note would otherwise be stacked above it.
  note.raise();
}

}  // namespace corvaly
