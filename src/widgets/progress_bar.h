// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress bar counting from 0 to 100.

#include <QProgressBar>

namespace corvaly {

class ProgressBar : public QProgressBar {
  Q_OBJECT
 public:
  explicit ProgressBar(QWidget* parent = nullptr) : QProgressBar(parent) { setRange(0, 100); }
};

}  // namespace corvaly
