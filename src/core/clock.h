// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one source of "now" for every date rule and every wait: the system
// clock, or a fixed moment for the command line's --now and for tests, which
// move it on by hand.
//
// Two zones meet here. The railway keeps China Standard Time (UTC+8, no
// summer time) wherever the machine is: its travel days, departure times and
// post times are read in railway time. Waits, quiet hours and the times the
// windows show are the user's own, in the machine's zone.

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace corvaly {

inline constexpr int kRailwayUtcOffsetSeconds = 8 * 3600;

inline QTimeZone railwayZone() { return QTimeZone(kRailwayUtcOffsetSeconds); }

// A wall time of the railway's clock, as its pages write one.
inline QDateTime railwayTime(const QDate& date, const QTime& time) {
  return QDateTime(date, time, railwayZone());
}

class Clock {
 public:
  Clock() = default;
  // A fixed moment in the zone it names; one in Qt's local time is in the
  // machine's zone.
  explicit Clock(QDateTime fixed) : fixed_(std::move(fixed)) {}

  // The present in the machine's zone.
  QDateTime now() const { return fixed_ ? fixed_->toLocalTime() : QDateTime::currentDateTime(); }
  // The present on the railway's clock.
  QDateTime railwayNow() const { return now().toTimeZone(railwayZone()); }
  // The railway's today: the travel days before it have passed.
  QDate today() const { return railwayNow().date(); }
  // The machine keeps railway time now, so a time shown needs no zone beside it.
  bool localIsRailwayTime() const { return now().offsetFromUtc() == kRailwayUtcOffsetSeconds; }
  // A fixed clock moves on by ms; the system clock moves by itself.
  void advance(qint64 ms) {
    if (fixed_) fixed_ = fixed_->addMSecs(ms);
  }

 private:
  std::optional<QDateTime> fixed_;
};

}  // namespace corvaly
