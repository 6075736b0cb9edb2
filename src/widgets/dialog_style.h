// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look the watch list, the watch editor and the settings window share
// with the main window: its orange accent on the window's main action,
// buttons rounded as its header's, group boxes framed, the table header and
// rows as its grid draws them. Window, text and field colours come from the
// desktop's palette, so the windows read on a light and on a dark theme.

class QLabel;
class QPushButton;
class QWidget;

namespace corvaly {

// Styles `window` and everything in it; `primary` is its main action.
void applyDialogStyle(QWidget& window, QPushButton* primary);
// A fault's text: red, light enough on a dark window, dark enough on a light one.
void markAsFault(QLabel& label);

}  // namespace corvaly
