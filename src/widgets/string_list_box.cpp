// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/string_list_box.h"

#include <QKeyEvent>

#include "core/gbk.h"
#include "widgets/virtual_key.h"

namespace corvaly {

// Fills a list with GBK texts and passes its events on as signals of its own. The item height is
// read as each item is appended, so it must be set before the list is filled. The changed signal
// follows the current row, whether the user or setItemIndex moves it; click comes from the mouse.
StringListBox::StringListBox(QWidget* parent) : QListWidget(parent) {
  setUniformItemSizes(true);
  connect(this, &QListWidget::currentRowChanged, this, &StringListBox::changed);
  connect(this, &QListWidget::itemClicked, this, &StringListBox::click);
}

void StringListBox::append(std::string_view gbk) {
  auto* it = new QListWidgetItem(toQString(gbk), this);
  if (itemHeight_ > 0) it->setSizeHint(QSize(0, itemHeight_));
}

std::string StringListBox::item(int index) const {
  const QListWidgetItem* it = QListWidget::item(index);
  return it ? fromQString(it->text()) : std::string();
}

void StringListBox::setItemIndex(int index) {
  if (index < 0 || index >= count()) {
    setCurrentRow(-1);
    clearSelection();
    return;
  }
  setCurrentRow(index);
}

void StringListBox::keyPressEvent(QKeyEvent* event) {
  // Sent before the list acts on the key, so a directly connected handler still sees the row that
  // was current before an arrow key moves it.
  emit keyDown(virtualKey(*event));
  QListWidget::keyPressEvent(event);
}

}  // namespace corvaly
