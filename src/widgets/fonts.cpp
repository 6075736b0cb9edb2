// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/fonts.h"

#include <QApplication>
#include <QStringList>

namespace corvaly {

namespace {

// Builds fonts from ordered lists of families, of which Qt takes the first that fits. The public
// functions go through withFamilies, which puts a face's own families ahead of this shared list,
// so that Chinese text still finds a fallback.
const QStringList& uiFamilies() {
  static const QStringList families{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("Source Han Sans SC"),  QStringLiteral("Microsoft YaHei"),
                                    QStringLiteral("Droid Sans Fallback"), QStringLiteral("sans-serif")};
  return families;
}

// The list is a copy, so appending leaves the caller's untouched; an empty one gives the plain UI
// face.
QFont withFamilies(QStringList families, int pixelSize, bool bold) {
  QFont font;
  families.append(uiFamilies());
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

}  // namespace

QFont uiFont(int pixelSize, bool bold) { return withFamilies({}, pixelSize, bold); }

QFont fixedFont(int pixelSize) {
  QFont font = withFamilies({QStringLiteral("WenQuanYi Micro Hei Mono"),
                             QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("DejaVu Sans Mono")},
                            pixelSize, false);
  // Guides the font matching when none of the named families is installed.
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QFont calligraphyFont(int pixelSize, bool bold) {
  return withFamilies(
      {QStringLiteral("华文行楷"), QStringLiteral("STXingkai"), QStringLiteral("AR PL UKai CN"),
       QStringLiteral("AR PL UKai TW"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UMing CN")},
      pixelSize, bold);
}

// Widgets given a font of their own keep it.
void applyApplicationFont() { QApplication::setFont(uiFont(12)); }

}  // namespace corvaly
