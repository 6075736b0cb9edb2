#pragma once
// A titled panel that folds its content away.

#include <QWidget>
#include <string_view>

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

 private:
  QToolButton* header_;
  QWidget* content_;
};

}  // namespace corvaly
