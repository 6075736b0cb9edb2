// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spinning line indicator: it turns while it is enabled and visible, and
// stands still (greyed) while disabled. Screen readers hear whether it runs.

#include <QTimer>
#include <QWidget>

namespace corvaly {

class BusyIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit BusyIndicator(QWidget* parent = nullptr);
  bool isSpinning() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void updateSpinning();

  QTimer timer_;
  int step_ = 0;
};

}  // namespace corvaly
