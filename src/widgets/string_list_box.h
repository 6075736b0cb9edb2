// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list of text items shown from the top in the order appended.

#include <QListWidget>
#include <string>
#include <string_view>

namespace corvaly {

class StringListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit StringListBox(QWidget* parent = nullptr);

  void append(std::string_view gbk);
  std::string item(int index) const;  // empty when out of range
  int itemIndex() const { return currentRow(); }
  void setItemIndex(int index);  // -1 selects nothing
  void setItemHeight(int height) { itemHeight_ = height; }

  void beginUpdate() { setUpdatesEnabled(false); }
  void endUpdate() { setUpdatesEnabled(true); }

 signals:
  void changed();
  void click();
  void keyDown(int key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int itemHeight_ = 0;  // 0: the style's height
};

}  // namespace corvaly
