// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line of text that gives up its width first when a row is crowded: what
// no longer fits ends in "…", and the tooltip then holds it whole.

#include "widgets/text_label.h"

namespace corvaly {

class YieldingLabel final : public TextLabel {
  Q_OBJECT
 public:
  explicit YieldingLabel(QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString shownText() const;
};

}  // namespace corvaly
