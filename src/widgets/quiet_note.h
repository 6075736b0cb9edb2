// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small grey line laid over a corner of a grid, for what the user may
// like to know but need not act on; clicks go through it to the grid.

#include <QLabel>

namespace corvaly {

// Hidden until its text is set by showQuietNote.
QLabel* quietNote(QWidget* parent, const char* objectName);

// Shows `text` (UTF-8) on top, or hides the note when it is empty.
void showQuietNote(QLabel& note, const std::string& text);

}  // namespace corvaly
