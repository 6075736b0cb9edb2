// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/quiet_hours.h"

#include <QTime>

namespace corvaly {

namespace {

// Reads a daily span such as "22:30-07:00" into two minutes of the day, here 1350 and 420, and
// answers whether a moment lies in it and when it next ends. A span may run past midnight, in
// which case its start is the larger number.
std::optional<int> readTimeOfDay(const QString& text) {
  if (text.size() != 5) return std::nullopt;
  const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
  if (!time.isValid()) return std::nullopt;
  return time.hour() * 60 + time.minute();
}

QString timeOfDayText(int minutes) {
  return QTime(minutes / 60, minutes % 60).toString(QStringLiteral("HH:mm"));
}

}  // namespace

std::optional<QuietHours> QuietHours::read(const QString& text) {
  const QStringList ends = text.split(QLatin1Char('-'));
  if (ends.size() != 2) return std::nullopt;
  const std::optional<int> start = readTimeOfDay(ends[0]);
  const std::optional<int> end = readTimeOfDay(ends[1]);
  // Equal ends are refused, since the test for a span past midnight would then hold at every
  // minute.
  if (!start || !end || *start == *end) return std::nullopt;
  return QuietHours{*start, *end};
}

QString QuietHours::text() const { return timeOfDayText(startMinute) + QLatin1Char('-') + timeOfDayText(endMinute); }

bool QuietHours::contains(const QDateTime& at) const {
  const int minute = at.time().hour() * 60 + at.time().minute();
  // The end minute is outside the span: with 12:00-13:00, 12:59 is in and 13:00 is not.
  if (startMinute < endMinute) return minute >= startMinute && minute < endMinute;
  // With 23:00-07:00 (1380 and 420), 23:30 passes the first test, 01:00 the second, and noon
  // neither.
  return minute >= startMinute || minute < endMinute;
}

QDateTime QuietHours::endAfter(const QDateTime& at) const {
  QDateTime end(at.date(), QTime(endMinute / 60, endMinute % 60));
  // At 23:30 today's 07:00 is already past, so the next day's is meant; a moment exactly at the
  // end also moves on a day.
  if (end <= at) end = end.addDays(1);
  return end;
}

QString quietHoursNote(const QDateTime& resumes) {
  return QStringLiteral("静默时段，%1 继续").arg(resumes.toString(QStringLiteral("HH:mm")));
}

}  // namespace corvaly
