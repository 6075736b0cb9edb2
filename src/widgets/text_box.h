// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line text box with a named clear button. Its text crosses as GBK; key
// events carry virtual-key codes.

#include <QLineEdit>
#include <string>
#include <string_view>

namespace corvaly {

class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TextBox(QWidget* parent = nullptr);

  std::string text() const;
  void setText(std::string_view gbk);

 signals:
  void keyDown(int key);
  void keyUp(int key);
  void focusGained();
  void focusLost();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace corvaly
