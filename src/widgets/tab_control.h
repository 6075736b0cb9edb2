// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages behind tabs; ItemIndex names the page shown. A screen reader learns
// which tab is selected, and hears of it when the selection moves.

#include <QTabWidget>

namespace corvaly {

class TabControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit TabControl(QWidget* parent = nullptr);
  int itemIndex() const { return currentIndex(); }
  void setItemIndex(int index) { setCurrentIndex(index); }
};

}  // namespace corvaly
