// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The validation hint: a callout under the field at fault, with a picture
// and the reason. Its picture is fieldHintPicture, its text fieldHintText.

#include <QPointer>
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
  // Under `control`, or above it where the window has no room below; the
  // focus moved to it first. Typing in the field hides the hint, and so
  // does the focus moving on, so that the fields it covers come to view.
  void showAt(QWidget* control, std::string_view gbkMessage, int picture);

 private:
  void placeInBody();

  const PictureList& pictures_;
  QPointer<QWidget> control_;  // the field the hint is shown at
  ImageBox* picture_;
  TextLabel* text_;
};

}  // namespace corvaly
