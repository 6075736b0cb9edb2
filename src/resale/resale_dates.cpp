// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_dates.h"

#include <cmath>

#include "core/gbk.h"

namespace corvaly {

namespace {

// GBK: 小时, 分钟, 一分钟内.
constexpr std::string_view kHours = "\xD0\xA1\xCA\xB1";
constexpr std::string_view kMinutes = "\xB7\xD6\xD6\xD3";
constexpr std::string_view kWithinAMinute = "\xD2\xBB\xB7\xD6\xD6\xD3\xC4\xDA";

// Only space and tab count; any other character left at an end of a text makes its date
// unreadable.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads 1..maxDigits decimal digits at the front of text; -1 when there are none.
int readNumber(std::string_view& text, size_t minDigits, size_t maxDigits) {
  // The digits are counted before text is touched, so a failed read leaves it unchanged. Callers
  // ask for at most 4 digits, which keeps value far from overflow.
  size_t n = 0;
  int value = 0;
  while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9')
    value = value * 10 + (text[n++] - '0');
  if (n < minDigits) return -1;
  text.remove_prefix(n);
  return value;
}

bool take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Takes the date off the front and leaves the rest to the caller: "2011-1-20 08:30" leaves "
// 08:30". Shape errors and impossible days such as 2011-2-30 both come back invalid, so callers
// test isValid() before they use the date.
QDate readDatePart(std::string_view& text) {
  const int year = readNumber(text, 4, 4);
  if (year < 0 || !take(text, '-')) return {};
  const int month = readNumber(text, 1, 2);
  if (month < 0 || !take(text, '-')) return {};
  const int day = readNumber(text, 1, 2);
  if (day < 0) return {};
  return QDate(year, month, day);
}

// Callers pass the text they were given, not the trimmed or half-read rest, so that the message
// quotes it whole.
[[noreturn]] void unreadable(std::string_view text) {
  throw ResaleDateError("not a date: \"" + gbkToUtf8(text) + "\"");
}

// Whole months between midnight of the day and now, a month being 30.4375
// days. Counted on the calendar, not through the time zone, which costs more
// than a whole row of field rules.
int monthsBetween(const QDate& day, const QDateTime& now) {
  const double days = static_cast<double>(now.date().toJulianDay() - day.toJulianDay()) +
                      now.time().msecsSinceStartOfDay() / 86400000.0;
  // abs drops the direction, so callers compare the dates too. The cast cuts the fraction: 273
  // days give 8 and 274 give 9, which makes "> 8" mean nine full months.
  return static_cast<int>(std::abs(days) / 30.4375);
}

}  // namespace

QDate readResaleDate(std::string_view text) {
  std::string_view rest = trimBlanks(text);
  const QDate date = readDatePart(rest);
  if (!date.isValid() || !rest.empty()) unreadable(text);
  return date;
}

QDateTime readResaleDateTime(std::string_view text) {
  std::string_view rest = trimBlanks(text);
  const QDate date = readDatePart(rest);
  if (!date.isValid()) unreadable(text);
  if (rest.empty()) return railwayTime(date, QTime(0, 0));
  // A blank must part date and time. In "2011-1-201" the day takes "20", and the "1" left over is
  // refused here.
  if (!isBlank(rest.front())) unreadable(text);
  rest = trimBlanks(rest);
  const int hour = readNumber(rest, 1, 2);
  if (hour < 0 || !take(rest, ':')) unreadable(text);
  const int minute = readNumber(rest, 1, 2);
  if (minute < 0) unreadable(text);
  int second = 0;
  // Without a second colon the seconds stay 0; a colon with no digit after it gives -1, which the
  // check below refuses.
  if (take(rest, ':')) second = readNumber(rest, 1, 2);
  const QTime time(hour, minute, second < 0 ? 0 : second);
  if (second < 0 || !rest.empty() || !time.isValid()) unreadable(text);
  return railwayTime(date, time);
}

// Month and day are padded, "2011-1-20" becoming "2011-01-20". dateMatches compares texts, so the
// padding decides whether a post passes the filter.
std::string formatResaleDate(const QDate& date) {
  return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string formatResaleDateTime(const QDateTime& dateTime) {
  return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

std::string completeYear(std::string_view monthDay, const Clock& clock) {
  const QDateTime now = clock.railwayNow();
  const int year = now.date().year();
  const auto withYear = [&](int y) { return std::to_string(y) + "-" + std::string(monthDay); };
  const auto dayOf = [](const std::string& text) {
    std::string_view rest = text;
    const QDate date = readDatePart(rest);
    // Text after the day makes the result invalid, so the year is only ever shifted for a bare
    // month-day.
    return rest.empty() ? date : QDate();
  };
  std::string text = withYear(year);
  QDate day = dayOf(text);
  if (!day.isValid()) return text;
  // On 2011-12-10, "1-20" first reads as 2011-1-20, 324 days back or 10 whole months, and so moves
  // to 2012.
  if (monthsBetween(day, now) > 8 && day < now.date()) {
    text = withYear(year + 1);
    day = dayOf(text);
    if (!day.isValid()) return text;  // 2-29 of a year without it
  }
  // On 2011-1-10, "12-28" lies 11 months ahead and goes back to 2010. A day just moved forward is
  // at most about three months ahead, so this test cannot undo the step above.
  if (monthsBetween(day, now) > 5 && day > now.date()) text = withYear(year - 1);
  return text;
}

std::string relativePostTime(std::string_view dateTimeText, const Clock& clock) {
  const QTime then = readResaleDateTime(dateTimeText).time();
  const QTime now = clock.railwayNow().time();
  const int d = (now.hour() * 60 + now.minute()) - (then.hour() * 60 + then.minute());
  // The hour numbers are subtracted, not the minutes divided: 10:58 to 12:01 is 63 minutes and
  // gives 2, while 10:05 to 11:50 is 105 minutes and gives 1.
  if (d >= 60) return std::to_string(now.hour() - then.hour()) + std::string(kHours);
  if (d >= 1) return std::to_string(d) + std::string(kMinutes);
  if (d == 0) return std::string(kWithinAMinute);
  return std::string(dateTimeText);
}

QDateTime postedMoment(std::string_view postTime, const QDateTime& readAt) {
  const std::string_view text = trimBlanks(postTime);
  // This text ends in neither unit, so the loop below would miss it.
  if (text == kWithinAMinute) return readAt;
  for (const auto& [unit, seconds] : {std::pair{kMinutes, 60}, std::pair{kHours, 3600}}) {
    if (!text.ends_with(unit)) continue;
    std::string_view count = text.substr(0, text.size() - unit.size());
    const int n = readNumber(count, 1, 4);
    // "3小时" read at 15:20 gives 12:20. The count must be bare digits; a text that ends in a unit
    // is never tried as a date.
    return n >= 0 && count.empty() ? readAt.addSecs(-static_cast<qint64>(n) * seconds) : QDateTime();
  }
  try {
    return readResaleDateTime(text);
  } catch (const ResaleDateError&) {
    // An unknown moment must not cost the post: a ResaleDateError let through here would end the
    // whole page in readResalePage.
    return {};
  }
}

std::string postAge(const QDateTime& postedAt, const Clock& clock) {
  // The move to railway time comes first, because both the day compared with today and the time
  // shown are taken from it.
  const QDateTime posted = postedAt.toTimeZone(railwayZone());
  const std::string moment = formatResaleDateTime(posted);
  return posted.date() == clock.today() ? relativePostTime(moment, clock) : moment;
}

}  // namespace corvaly
