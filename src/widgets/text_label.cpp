// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/text_label.h"

#include <QMouseEvent>

#include "core/gbk.h"
#include "widgets/picture_list.h"

namespace corvaly {

// One label shows GBK text literally, even where it looks like markup, and reports clicks; the
// other shows a picture from a list.
TextLabel::TextLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void TextLabel::setText(std::string_view gbk) { QLabel::setText(toQString(gbk)); }

void TextLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The release reaches the label that was pressed even when the pointer has left it, so dragging
  // off cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

ImageBox::ImageBox(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

void ImageBox::setPicture(const PictureList& pictures, int index) {
  // Rendered for the present size, so the box should be laid out before this call.
  setPixmap(pictures.picture(index, size(), devicePixelRatioF()));
  setAccessibleDescription(pictures.description(index));
}

}  // namespace corvaly
