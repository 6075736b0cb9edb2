// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fixed_moment.h"

#include <QTimeZone>

namespace corvaly {

namespace {

// Turns a written date and time into a moment. The first 19 characters are read as wall time, and
// whatever follows decides the zone: nothing leaves the time in the machine's zone, a UTC name or
// a numeric offset rebuilds the same date and time there. Text that does not fit gives no value.
constexpr std::string_view::size_type kWallTimeLength = 19;  // YYYY-MM-DD HH:MM:SS
constexpr int kLargestOffsetHours = 14;                      // the farthest zones from UTC

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int twoDigits(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

// "+08:00", "-0800", "+08" as seconds east of UTC.
std::optional<int> readOffset(std::string_view text) {
  // These checks come first because the fixed positions below are read without looking at the
  // length again.
  if (text.size() < 3 || (text[0] != '+' && text[0] != '-') || !isDigit(text[1]) || !isDigit(text[2]))
    return std::nullopt;
  const int sign = text[0] == '-' ? -1 : 1;
  const int hours = twoDigits(text.substr(1));
  std::string_view rest = text.substr(3);
  // The colon goes only when two characters follow it, so "+08:00" leaves "00", while "+08:" keeps
  // its colon and is refused below.
  if (rest.starts_with(':') && rest.size() == 3) rest.remove_prefix(1);
  int minutes = 0;
  if (!rest.empty()) {
    if (rest.size() != 2 || !isDigit(rest[0]) || !isDigit(rest[1])) return std::nullopt;
    minutes = twoDigits(rest);
  }
  // Compared in minutes, so "+14:00" (840) passes and "+14:01" (841) does not.
  if (minutes > 59 || hours * 60 + minutes > kLargestOffsetHours * 60) return std::nullopt;
  // The sign covers the minutes too: "-0530" gives -(18000 + 1800) = -19800.
  return sign * (hours * 3600 + minutes * 60);
}

}  // namespace

std::optional<QDateTime> readFixedMoment(std::string_view text) {
  if (text.size() < kWallTimeLength) return std::nullopt;
  const QDateTime wall =
      QDateTime::fromString(QString::fromLatin1(text.data(), static_cast<qsizetype>(kWallTimeLength)),
                            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!wall.isValid()) return std::nullopt;
  std::string_view zone = text.substr(kWallTimeLength);
  if (zone.starts_with(' ')) zone.remove_prefix(1);
  if (zone.empty()) {
    if (text.size() > kWallTimeLength) return std::nullopt;  // a blank and no zone
    return wall;
  }
  if (zone == "Z" || zone == "UTC") return QDateTime(wall.date(), wall.time(), QTimeZone::utc());
  const std::optional<int> offset = readOffset(zone);
  if (!offset) return std::nullopt;
  return QDateTime(wall.date(), wall.time(), QTimeZone(*offset));
}

}  // namespace corvaly
