// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Static text and pictures of a layout.

#include <QLabel>
#include <string_view>

namespace corvaly {

class PictureList;

class TextLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TextLabel(QWidget* parent = nullptr);
  void setText(std::string_view gbk);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class ImageBox : public QLabel {
  Q_OBJECT
 public:
  explicit ImageBox(QWidget* parent = nullptr);
  // Shows the picture at the box's size, described for screen readers; out
  // of range: no picture.
  void setPicture(const PictureList& pictures, int index);
};

}  // namespace corvaly
