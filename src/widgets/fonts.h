// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts picked by family fallback, so that Chinese renders on a desktop that
// has only the common CJK families installed.

#include <QFont>

namespace corvaly {

// The face of every window; sizes are pixel sizes, as the layouts are.
QFont uiFont(int pixelSize, bool bold = false);

// Fixed-pitch text that still carries Chinese.
QFont fixedFont(int pixelSize);

// The brush-script face of the program name, falling back to the UI face.
QFont calligraphyFont(int pixelSize, bool bold);

// Sets the application's default font to the UI face.
void applyApplicationFont();

}  // namespace corvaly
