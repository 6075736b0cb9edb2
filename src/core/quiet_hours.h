// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The daily window in which nothing is fetched on a timer, such as
// 23:00-06:00; a window whose start is later than its end passes midnight.

#include <QDateTime>
#include <QString>
#include <optional>

namespace corvaly {

struct QuietHours {
  int startMinute = 0;  // minutes after midnight; the window includes its start
  int endMinute = 0;    // and ends just before its end

  // "HH:MM-HH:MM", two different times of day; nothing for any other text.
  static std::optional<QuietHours> read(const QString& text);
  QString text() const;  // as read writes it

  bool contains(const QDateTime& at) const;
  // The end of the window that holds `at` (the moment fetching resumes).
  QDateTime endAfter(const QDateTime& at) const;
};

// What the windows say while quiet hours hold fetching, in place of a
// search or a query that seems to run: "静默时段，06:00 继续".
QString quietHoursNote(const QDateTime& resumes);

}  // namespace corvaly
