// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one source of "now" for every date rule and every wait: the system
// clock, or a fixed moment for the command line's --now and for tests, which
// move it on by hand.

#include <QDateTime>
#include <optional>

namespace corvaly {

class Clock {
 public:
  Clock() = default;
  explicit Clock(QDateTime fixed) : fixed_(std::move(fixed)) {}

  QDateTime now() const { return fixed_ ? *fixed_ : QDateTime::currentDateTime(); }
  QDate today() const { return now().date(); }
  // A fixed clock moves on by ms; the system clock moves by itself.
  void advance(qint64 ms) {
    if (fixed_) fixed_ = fixed_->addMSecs(ms);
  }

 private:
  std::optional<QDateTime> fixed_;
};

}  // namespace corvaly
