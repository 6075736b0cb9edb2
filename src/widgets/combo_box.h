// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drop-down list of fixed texts.

#include <QComboBox>
#include <initializer_list>
#include <string>
#include <string_view>

namespace corvaly {

class ComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ComboBox(QWidget* parent = nullptr);

  void setItems(std::initializer_list<std::string_view> gbkItems);
  int itemIndex() const { return currentIndex(); }
  std::string itemText() const;  // the chosen item, empty when none

 signals:
  void changed();
};

}  // namespace corvaly
