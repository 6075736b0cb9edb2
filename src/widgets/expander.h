// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A titled panel that folds its content away. Beside the title there is room
// for a widget that stays in view while the content is folded.

#include <QWidget>
#include <string_view>

class QHBoxLayout;
class QToolButton;

namespace corvaly {

class Expander : public QWidget {
  Q_OBJECT
 public:
  Expander(std::string_view gbkTitle, QWidget* parent = nullptr);

  // Children go here; the panel shows it only while expanded.
  QWidget* content() const { return content_; }
  bool isExpanded() const;
  void setExpanded(bool expanded);
  // Right of the title, taking the rest of the title's row.
  void setTitleRowWidget(QWidget* widget);

 signals:
  void expandedChanged(bool expanded);

 private:
  QToolButton* header_;
  QHBoxLayout* titleRow_;
  QWidget* content_;
};

}  // namespace corvaly
