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
  // Under the field, over it where the window ends first; or, in a form
  // where that would hide the next fields, in the first place clear of them.
  enum class Placement { UnderField, ClearOfFields };
  // A child of the window itself, so that no part of it clips the hint.
  FieldHint(const PictureList& pictures, QWidget* window, Placement placement = Placement::UnderField);
  // At `control` as its placement says; never outside the window. With
  // ClearOfFields: under it, else beside it (right, else left), else above
  // it. The focus moves to the field first. Typing in the field hides the
  // hint, and so does the focus moving on.
  void showAt(QWidget* control, std::string_view gbkMessage, int picture);

 private:
  void placeInBody();
  void placeAt(const QWidget& control, int bodyHeight);

  const PictureList& pictures_;
  const Placement placement_;
  QPointer<QWidget> control_;  // the field the hint is shown at
  ImageBox* picture_;
  TextLabel* text_;
};

}  // namespace corvaly
