#pragma once
// Pages behind tabs; ItemIndex names the page shown.

#include <QTabWidget>

namespace corvaly {

class TabControl : public QTabWidget {
  Q_OBJECT
 public:
  using QTabWidget::QTabWidget;
  int itemIndex() const { return currentIndex(); }
  void setItemIndex(int index) { setCurrentIndex(index); }
};

}  // namespace corvaly
