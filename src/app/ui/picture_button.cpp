/*
 * A tool button that takes its caption as GBK and converts it at the boundary; its icon is drawn
 * at the icon size and pixel ratio current when setPicture is called.
 */
#include "app/ui/picture_button.h"

#include "app/ui/accessibility.h"
#include "app/ui/picture_list.h"
#include "fetch/gbk.h"

namespace corvaly {

PictureButton::PictureButton(QWidget* parent) : QToolButton(parent) {
  useToolkitAccessibility();
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setFocusPolicy(Qt::TabFocus);
}

std::string PictureButton::caption() const { return fromQString(text()); }

void PictureButton::setCaption(std::string_view gbk) { setText(toQString(gbk)); }

void PictureButton::setPicture(const PictureList& pictures, int index) {
  setIcon(QIcon(pictures.picture(index, iconSize(), devicePixelRatioF())));
}

}  // namespace corvaly
