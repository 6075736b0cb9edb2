// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/yielding_label.h"

#include <QPainter>
#include <QStyle>

namespace corvaly {

YieldingLabel::YieldingLabel(QWidget* parent) : TextLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize YieldingLabel::minimumSizeHint() const { return {0, TextLabel::minimumSizeHint().height()}; }

QString YieldingLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void YieldingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                        shownText(), foregroundRole());
}

void YieldingLabel::resizeEvent(QResizeEvent* event) {
  TextLabel::resizeEvent(event);
  setToolTip(shownText() == text() ? QString() : text());
}

}  // namespace corvaly
