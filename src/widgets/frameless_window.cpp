// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/frameless_window.h"

#include <QRegion>
#include <QScreen>
#include <QWidget>

#include "widgets/resources.h"

namespace corvaly {

// Gives a window its name, title, size and mask in one call, and offers the masking and centring
// steps separately.
void setUpFramelessWindow(QWidget& window, const char* objectName, const QString& title, QSize size,
                          WindowSizing sizing, const QPainterPath& outline) {
  initUiResources();
  window.setObjectName(QLatin1String(objectName));
  window.setWindowTitle(title);
  if (sizing == WindowSizing::Fixed)
    window.setFixedSize(size);
  else
    window.resize(size);
  cutToOutline(window, outline);
}

void cutToOutline(QWidget& window, const QPainterPath& outline) {
  // Rounds the outline to whole pixels, as a mask either shows a pixel or hides it.
  window.setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void centreOnScreen(QWidget& window) {
  // Without a screen the window stays where it is. On a free area of 1920 by 1080 at the origin, a
  // 400 by 300 window moves to (760, 390).
  if (const QScreen* where = window.screen())
    window.move(where->availableGeometry().center() - window.rect().center());
}

}  // namespace corvaly
