#pragma once
// The one source of "now" for every date rule: the system clock, or a fixed
// moment for the command line's --now and for tests.

#include <QDateTime>
#include <optional>

namespace corvaly {

class Clock {
 public:
  Clock() = default;
  explicit Clock(QDateTime fixed) : fixed_(std::move(fixed)) {}

  QDateTime now() const { return fixed_ ? *fixed_ : QDateTime::currentDateTime(); }
  QDate today() const { return now().date(); }

 private:
  std::optional<QDateTime> fixed_;
};

}  // namespace corvaly
