// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/field_hint.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/gbk.h"
#include "widgets/fonts.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

constexpr int kHintGap = 3;  // between the callout's tail and the field
constexpr int kWidth = 220;   // the body's
constexpr QColor kTextColor{0x30, 0x30, 0x30};
constexpr int kLeastHeight = 70;  // the picture's, with the tail under or over it
constexpr int kTailOffset = 10;
constexpr int kTailWidth = 15;
constexpr int kTailLength = 11;

bool isInput(const QWidget& w) {
  return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
         qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
         qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
         qobject_cast<const QPlainTextEdit*>(&w);
}

// Where the window's other fields show, in its coordinates: only their
// parts in view, as a scrolled page shows them.
std::vector<QRect> otherInputs(const QWidget& window, const QWidget& control, const QWidget& hint) {
  std::vector<QRect> inputs;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || !isInput(*w) || w == &control || control.isAncestorOf(w) ||
        w->isAncestorOf(&control) || hint.isAncestorOf(w))
      continue;
    const QRect shown = w->visibleRegion().boundingRect();
    if (!shown.isEmpty()) inputs.push_back(shown.translated(w->mapTo(&window, QPoint(0, 0))));
  }
  return inputs;
}

int coveredArea(const QRect& place, const std::vector<QRect>& inputs) {
  int area = 0;
  for (const QRect& input : inputs) {
    const QRect overlap = place.intersected(input);
    area += overlap.width() * overlap.height();
  }
  return area;
}

}  // namespace

FieldHint::FieldHint(const PictureList& pictures, QWidget* window, Placement placement)
    : Callout({Callout::TailEdge::Top, kTailOffset, kTailWidth, kTailLength}, window),
      pictures_(pictures),
      placement_(placement) {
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
  picture_->setGeometry(body.left() + 2, body.top(), 60, 60);
  text_->setGeometry(body.left() + 64, body.top() + 2, kWidth - 64 - 6, body.height() - 4);
}

void FieldHint::showAt(QWidget* control, std::string_view gbkMessage, int picture) {
  picture_->setPicture(pictures_, picture);
  // Tall enough for every line of a long reason, the picture's height at least.
  const int textHeight =
      QFontMetrics(text_->font())
          .boundingRect(QRect(0, 0, text_->width(), 1 << 16), Qt::TextWordWrap, toQString(gbkMessage))
          .height();
  // Hidden while it is placed, so that it hides none of the fields measured.
  hide();
  placeAt(*control, std::max(kLeastHeight - kTailLength, textHeight + 8));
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

// Under the field: below it (clear of the title and the buttons above it),
// above it only where the window ends first. Clear of fields: the first
// place, in this order, that stays in the window and covers no other field:
// below the field, right of it, left of it, above it, then below or above
// the fields around it; where every place covers some, the one that covers
// least.
void FieldHint::placeAt(const QWidget& control, int bodyHeight) {
  const QWidget& window = *parentWidget();
  const QRect field(control.mapTo(&window, QPoint(0, 0)), control.size());
  const QSize under(kWidth, bodyHeight + kTailLength);
  const QSize beside(kWidth + kTailLength, bodyHeight);
  // Under and over, it starts at the field's middle; near the window's
  // right edge the tail points left of the middle.
  const int x = std::max(0, std::min(field.left() + field.width() / 2, window.width() - under.width()));
  // Beside, the tail points at the field's middle.
  const int y = std::max(0, std::min(field.center().y() - kTailOffset - kTailWidth / 2, window.height() - bodyHeight));
  struct Place {
    TailEdge edge;
    QRect rect;
  };
  std::vector<Place> places = {
      {TailEdge::Top, QRect(QPoint(x, field.bottom() + 1 + kHintGap), under)},
      {TailEdge::Bottom, QRect(QPoint(x, field.top() - kHintGap - under.height()), under)},
  };
  const auto settle = [&](const Place& place) {
    const bool side = place.edge == TailEdge::Left || place.edge == TailEdge::Right;
    const int tailOffset = side ? std::clamp(field.center().y() - place.rect.top() - kTailWidth / 2, 6,
                                             std::max(6, bodyHeight - kTailWidth - 6))
                                : kTailOffset;
    setGeometry(place.rect);
    setTail(place.edge, tailOffset);
    placeInBody();
  };
  if (placement_ == Placement::UnderField) {
    const bool below = places[0].rect.bottom() < window.height() || places[1].rect.top() < 0;
    settle(below ? places[0] : places[1]);
    return;
  }
  places.insert(places.begin() + 1, {{TailEdge::Left, QRect(QPoint(field.right() + 1 + kHintGap, y), beside)},
                                     {TailEdge::Right, QRect(QPoint(field.left() - kHintGap - beside.width(), y), beside)}});
  // Where fields fill the rows around it: past the nearest of them, below
  // first, the tail still towards the field.
  const std::vector<QRect> inputs = otherInputs(window, control, *this);
  std::vector<int> belowEdges, aboveEdges;
  for (const QRect& input : inputs) {
    if (input.bottom() > field.bottom()) belowEdges.push_back(input.bottom());
    if (input.top() < field.top()) aboveEdges.push_back(input.top());
  }
  std::sort(belowEdges.begin(), belowEdges.end());
  std::sort(aboveEdges.begin(), aboveEdges.end(), std::greater<>());
  for (int edge : belowEdges) places.push_back({TailEdge::Top, QRect(QPoint(x, edge + 1 + kHintGap), under)});
  for (int edge : aboveEdges)
    places.push_back({TailEdge::Bottom, QRect(QPoint(x, edge - kHintGap - under.height()), under)});
  const Place* best = nullptr;
  int bestCovered = 0;
  for (const Place& place : places) {
    if (!window.rect().contains(place.rect)) continue;
    const int covered = coveredArea(place.rect, inputs);
    if (!best || covered < bestCovered) {
      best = &place;
      bestCovered = covered;
    }
    if (covered == 0) break;
  }
  // A window too small for any: under the field, pushed inside as far as it goes.
  Place chosen = best ? *best : places[0];
  if (!best) chosen.rect.moveTop(std::max(0, std::min(chosen.rect.top(), window.height() - under.height())));
  settle(chosen);
}

}  // namespace corvaly
