// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The validation hint: a callout above the field at fault, with a picture
// and the reason. Its picture is fieldHintPicture, its text fieldHintText.

#include <string_view>

#include "widgets/callout.h"

namespace corvaly {

class ImageBox;
class PictureList;
class TextLabel;

class FieldHint : public Callout {
  Q_OBJECT
 public:
  // A child of the window itself, so that no part of it clips the hint.
  FieldHint(const PictureList& pictures, QWidget* window);
  // Above `control`, or below it where the window has no room above; the
  // focus moved to it first.
  void showAt(QWidget* control, std::string_view gbkMessage, int picture);

 private:
  void placeInBody();

  const PictureList& pictures_;
  ImageBox* picture_;
  TextLabel* text_;
};

}  // namespace corvaly
