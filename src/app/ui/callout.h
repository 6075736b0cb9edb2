#pragma once
// A rounded rectangle with a tail that points at a control. The tail lies
// inside the widget's bounds: on the lower edge it takes the last rows of the
// height, on the upper edge the first.

#include <QColor>
#include <QWidget>

namespace corvaly {

class Callout : public QWidget {
  Q_OBJECT
 public:
  enum class TailEdge { Top, Bottom };
  struct Tail {
    TailEdge edge;
    int offset;  // from the left end
    int width;
    int length;
  };

  Callout(Tail tail, QWidget* parent = nullptr);
  // The area inside the rectangle, for the callout's content.
  QRect bodyRect() const;
  void setFill(QColor fill, QColor border);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Tail tail_;
  QColor fill_{0xFF, 0xFB, 0xE6};
  QColor border_{0xE0, 0xA0, 0x40};
};

}  // namespace corvaly
