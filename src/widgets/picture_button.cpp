// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/picture_button.h"

#include "core/gbk.h"
#include "widgets/accessibility.h"
#include "widgets/picture_list.h"

namespace corvaly {

// The caption crosses as GBK but is held only as the button's own text. The picture is rendered
// once, for the icon size and pixel ratio at the time of setPicture, so a later change of either
// needs another call.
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
