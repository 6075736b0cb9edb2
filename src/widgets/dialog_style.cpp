// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/dialog_style.h"

#include <QAbstractItemView>
#include <QColor>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace corvaly {

namespace {

// palette(...) keeps the theme's colours; only the accent is fixed, as the
// main window fixes it.
const char* const kDialogStyle =
    "QPushButton { background: palette(button); color: palette(button-text);"
    " border: 1px solid palette(mid); border-radius: 4px; padding: 4px 14px; min-width: 48px; }"
    "QPushButton:hover { border-color: #DF9030; }"
    "QPushButton:pressed { background: palette(mid); }"
    "QPushButton:disabled { color: palette(mid); }"
    "QPushButton[primaryAction=\"true\"] { background: #DF9030; color: #1E1E1E;"
    " border-color: #B8731F; font-weight: bold; }"
    "QPushButton[primaryAction=\"true\"]:hover { background: #EBA24A; }"
    "QPushButton[primaryAction=\"true\"]:pressed { background: #C87C22; }"
    "QPushButton[primaryAction=\"true\"]:disabled { background: palette(button); color: palette(mid); }"
    // Last, so that the main action shows the keyboard's focus too.
    "QPushButton:focus { border: 1px dashed palette(button-text); }"
    "QGroupBox { border: 1px solid palette(mid); border-radius: 5px; margin-top: 10px; padding-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
    " padding: 0 4px; color: palette(window-text); }"
    "QHeaderView::section { background: palette(button); color: palette(button-text);"
    " border: none; border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid);"
    " padding: 2px 4px; }"
    "QTableView, QListView { selection-background-color: palette(highlight);"
    " selection-color: palette(highlighted-text); }";

constexpr int kSpacing = 8;

bool darkWindow(const QWidget& widget) { return widget.palette().color(QPalette::Window).lightness() < 128; }

}  // namespace

void applyDialogStyle(QWidget& window, QPushButton* primary) {
  window.setStyleSheet(QLatin1String(kDialogStyle));
  if (primary) {
    primary->setProperty("primaryAction", true);
    primary->style()->unpolish(primary);
    primary->style()->polish(primary);
  }
  // The margins stay the window's own: some keep room there for a hint.
  if (QLayout* layout = window.layout()) layout->setSpacing(kSpacing);
  // Tables as the main grid draws them: banded rows, no cell lines.
  for (QTableView* table : window.findChildren<QTableView*>()) {
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
  }
}

void markAsFault(QLabel& label) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, darkWindow(label) ? QColor(0xFF, 0x8A, 0x65) : QColor(0xB0, 0x30, 0x00));
  label.setPalette(palette);
}

}  // namespace corvaly
