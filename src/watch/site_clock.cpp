// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/site_clock.h"

#include <QDate>
#include <QTime>
#include <array>
#include <charconv>
#include <vector>

namespace corvaly {

namespace {

// Turns the text of an HTTP Date header into a UTC time and compares it with the local moment the
// answer came in. readHttpDate splits the value into words, picks one of three layouts by word
// count and weekday name, and hands the pieces to small readers. Those return nullopt for a piece
// they can't read, and moment passes that on, so one bad piece spoils the whole date.
// siteClockOffsetMs gives the year of receipt as the anchor for two-digit years.
constexpr std::array<std::string_view, 7> kShortDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kLongDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                       "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
  for (std::string_view w : words)
    if (w == word) return true;
  return false;
}

// Runs of blanks count as one gap, so "Nov  6" with its two blanks still gives two words and
// readHttpDate can go by the word count.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', i), text.size());
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// Digits only, `least` to `most` of them.
std::optional<int> readDigits(std::string_view text, std::size_t least, std::size_t most) {
  if (text.size() < least || text.size() > most) return std::nullopt;
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops quietly at the first character that is no digit, so the end must be reached
  // too. It also takes a minus, which would let "-6" pass as two digits.
  if (error != std::errc() || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
    return std::nullopt;
  return n;
}

std::optional<int> readMonth(std::string_view name) {
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (kMonths[i] == name) return static_cast<int>(i) + 1;
  return std::nullopt;
}

// "08:49:37"; a leap second reads as the second before it.
std::optional<QTime> readTime(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto h = readDigits(text.substr(0, 2), 2, 2);
  const auto m = readDigits(text.substr(3, 2), 2, 2);
  const auto s = readDigits(text.substr(6, 2), 2, 2);
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60) return std::nullopt;
  // QTime has no second 60: 23:59:60 becomes 23:59:59.
  return QTime(*h, *m, std::min(*s, 59));
}

std::optional<QDateTime> moment(std::optional<int> year, std::optional<int> month, std::optional<int> day,
                                std::optional<QTime> time) {
  if (!year || !month || !day || !time) return std::nullopt;
  const QDate date(*year, *month, *day);
  // Rejects days the month lacks, such as 31 Nov.
  if (!date.isValid()) return std::nullopt;
  return QDateTime(date, *time, Qt::UTC);
}

}  // namespace

std::optional<QDateTime> readHttpDate(std::string_view value, int referenceYear) {
  const std::vector<std::string_view> w = wordsOf(value);
  // Reads w[0], so call it after the word count is known to be above zero. The name isn't compared
  // with the date.
  const auto weekday = [&w](const auto& names) {
    return w[0].size() > 1 && w[0].back() == ',' && isOneOf(w[0].substr(0, w[0].size() - 1), names);
  };
  if (w.size() == 6 && weekday(kShortDays) && w[5] == "GMT")  // Sun, 06 Nov 1994 08:49:37 GMT
    return moment(readDigits(w[3], 4, 4), readMonth(w[2]), readDigits(w[1], 2, 2), readTime(w[4]));
  if (w.size() == 4 && weekday(kLongDays) && w[3] == "GMT") {  // Sunday, 06-Nov-94 08:49:37 GMT
    const std::string_view d = w[1];
    if (d.size() != 9 || d[2] != '-' || d[6] != '-') return std::nullopt;
    std::optional<int> year = readDigits(d.substr(7), 2, 2);
    // With 2026 as reference, 94 becomes 2094, which is past 2076, and so 1994; 30 stays 2030.
    if (year) {
      *year += referenceYear - referenceYear % 100;
      if (*year > referenceYear + 50) *year -= 100;
    }
    return moment(year, readMonth(d.substr(3, 3)), readDigits(d.substr(0, 2), 2, 2), readTime(w[2]));
  }
  if (w.size() == 5 && isOneOf(w[0], kShortDays))  // Sun Nov  6 08:49:37 1994
    return moment(readDigits(w[4], 4, 4), readMonth(w[1]), readDigits(w[2], 1, 2), readTime(w[3]));
  return std::nullopt;
}

std::optional<qint64> siteClockOffsetMs(std::string_view dateHeader, const QDateTime& receivedAt) {
  // The header is in UTC, so the year is taken in UTC too; around New Year the local year can
  // differ.
  const std::optional<QDateTime> site = readHttpDate(dateHeader, receivedAt.toUTC().date().year());
  if (!site) return std::nullopt;
  // Received at 08:49:35.400 with 08:49:37 in the header gives 1600.
  return receivedAt.msecsTo(*site);
}

}  // namespace corvaly
