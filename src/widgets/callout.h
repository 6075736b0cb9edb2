// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rounded rectangle with a tail that points at a control. The tail lies
// inside the widget's bounds: on the lower edge it takes the last rows of the
// height, on the upper edge the first, on a side edge the columns there.
//
// A hint stands over other controls, so mouse presses go through it to what
// lies under it, unless its content reacts to them (setTakesClicks).

#include <QColor>
#include <QWidget>

namespace corvaly {

class Callout : public QWidget {
  Q_OBJECT
 public:
  enum class TailEdge { Top, Bottom, Left, Right };
  struct Tail {
    TailEdge edge;
    int offset;  // from the left end; on a side edge from the top
    int width;
    int length;
  };

  Callout(Tail tail, QWidget* parent = nullptr);
  // The area inside the rectangle, for the callout's content.
  QRect bodyRect() const;
  // The tail moves to that edge, `offset` along it; the body moves with it.
  void setTail(TailEdge edge, int offset);
  void setFill(QColor fill, QColor border);
  // Presses on the rectangle and the tail go to the callout's content (a
  // text clicked to dismiss the hint); those beside the tail still go
  // through.
  void setTakesClicks(bool takes);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRegion shape() const;

  Tail tail_;
  QColor fill_{0xFF, 0xFB, 0xE6};
  QColor border_{0xE0, 0xA0, 0x40};
};

}  // namespace corvaly
