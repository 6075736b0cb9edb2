// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/field_hint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>

#include "core/gbk.h"
#include "widgets/fonts.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

constexpr int kHintGap = 3;  // between the callout's tail and the field
constexpr int kWidth = 220;
constexpr QColor kTextColor{0x30, 0x30, 0x30};
constexpr int kLeastHeight = 70;  // the picture's

}  // namespace

FieldHint::FieldHint(const PictureList& pictures, QWidget* window)
    : Callout({Callout::TailEdge::Top, 10, 15, 11}, window), pictures_(pictures) {
  setObjectName(QStringLiteral("fieldHint"));
  resize(kWidth, kLeastHeight);
  picture_ = new ImageBox(this);
  picture_->setObjectName(QStringLiteral("fieldHintPicture"));
  text_ = new TextLabel(this);
  text_->setObjectName(QStringLiteral("fieldHintText"));
  placeInBody();
  text_->setFont(uiFont(12, true));
  text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  text_->setWordWrap(true);
  // The callout is light on any desktop theme: its text stays dark on it,
  // also where the theme's own text is light.
  QPalette dark = text_->palette();
  dark.setColor(QPalette::WindowText, kTextColor);
  text_->setPalette(dark);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (isVisible() && old && old == control_ && now && now != control_ && now->window() == this->window())
      hide();
  });
}

void FieldHint::placeInBody() {
  const QRect body = bodyRect();
  picture_->setGeometry(2, body.top(), 60, 60);
  text_->setGeometry(64, body.top() + 2, kWidth - 64 - 6, body.height() - 4);
}

void FieldHint::showAt(QWidget* control, std::string_view gbkMessage, int picture) {
  picture_->setPicture(pictures_, picture);
  // Tall enough for every line of a long reason, the picture's height at least.
  const int textHeight =
      QFontMetrics(text_->font())
          .boundingRect(QRect(0, 0, text_->width(), 1 << 16), Qt::TextWordWrap, toQString(gbkMessage))
          .height();
  resize(kWidth, std::max(kLeastHeight, height() - bodyRect().height() + textHeight + 8));
  const QPoint at = control->mapTo(parentWidget(), QPoint(control->width() / 2, 0));
  // Below the field, clear of the title and the buttons above it; above it
  // only where the window ends first.
  const int belowY = at.y() + control->height() + kHintGap;
  const bool below = belowY + height() <= parentWidget()->height() || at.y() - height() - kHintGap < 0;
  setTailEdge(below ? TailEdge::Top : TailEdge::Bottom);
  placeInBody();
  // Inside the window: near its right edge the tail points left of the middle.
  const int x = std::max(0, std::min(at.x(), parentWidget()->width() - width()));
  move(x, below ? belowY : at.y() - height() - kHintGap);
  text_->setText(gbkMessage);
  // Typing answers the hint; it would otherwise stand where the station
  // suggestions open.
  if (auto* box = qobject_cast<QLineEdit*>(control))
    connect(box, &QLineEdit::textEdited, this, &QWidget::hide, Qt::UniqueConnection);
  // The focus moves first: the lose-focus handler of the field that had it
  // hides the hint, which must not take the new one away.
  control->setFocus(Qt::OtherFocusReason);
  control_ = control;
  show();
  raise();
}

}  // namespace corvaly
