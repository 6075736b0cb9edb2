// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A button with a caption and a picture from a picture list (bitmap and speed
// buttons alike). Its accessible press clicks it, checkable or not.

#include <QToolButton>
#include <string>
#include <string_view>

namespace corvaly {

class PictureList;

class PictureButton : public QToolButton {
  Q_OBJECT
 public:
  explicit PictureButton(QWidget* parent = nullptr);

  std::string caption() const;
  void setCaption(std::string_view gbk);

  // Out of range: the button shows no picture.
  void setPicture(const PictureList& pictures, int index);
};

}  // namespace corvaly
