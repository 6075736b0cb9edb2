// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The set-up that every borderless window of the program shares: each paints
// its own body and is cut to that body's outline, since a desktop without
// compositing would show black corners around it.

#include <QPainterPath>
#include <QSize>
#include <QString>

class QWidget;

namespace corvaly {

enum class WindowSizing { Fixed, Resizable };

// Names and titles window, gives it its size (fixed, or the starting size of
// a resizable one) and cuts it to outline.
void setUpFramelessWindow(QWidget& window, const char* objectName, const QString& title, QSize size,
                          WindowSizing sizing, const QPainterPath& outline);

// Cuts window to outline, in window coordinates; a resizable window calls
// this again on every resize.
void cutToOutline(QWidget& window, const QPainterPath& outline);

// Puts window in the middle of its screen's free area.
void centreOnScreen(QWidget& window);

}  // namespace corvaly
