// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/combo_box.h"

#include "core/gbk.h"

namespace corvaly {

// Fills a drop-down list from GBK texts, converts the chosen one back, and relays index changes as
// changed.
ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, &ComboBox::changed);
}

void ComboBox::setItems(std::initializer_list<std::string_view> gbkItems) {
  clear();
  for (std::string_view item : gbkItems) addItem(toQString(item));
  // An empty list has no valid index, so -1 stands for no choice.
  setCurrentIndex(count() > 0 ? 0 : -1);
}

std::string ComboBox::itemText() const { return fromQString(currentText()); }

}  // namespace corvaly
