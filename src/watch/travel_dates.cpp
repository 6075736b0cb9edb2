// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/travel_dates.h"

#include <algorithm>

#include "core/date_form.h"

namespace corvaly {

namespace {

// Reads typed travel days into a sorted list and writes such a list back as text. readTravelDates
// cuts the text at commas, splits an item at "..", has readDay check each end, and returns the
// first fault it meets in place of the dates. travelDatesText and datesFrom take the finished
// list; the first counts on its ascending order to find runs.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::variant<QDate, TravelDatesFault> readDay(std::string_view text) {
  if (!hasDateForm(text))
    return TravelDatesFault{"not a date as YYYY-MM-DD: \"" + std::string(text) + "\"",
                            "日期请按 yyyy-mm-dd 填写，多个日期用逗号隔开，或写 起..止！"};
  const QDate day = QDate::fromString(QString::fromLatin1(text.data(), static_cast<int>(text.size())),
                                      QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid())
    return TravelDatesFault{"there is no such day: " + std::string(text),
                            "没有 " + std::string(text) + " 这一天，请检查月和日！"};
  return day;
}

}  // namespace

std::variant<std::vector<QDate>, TravelDatesFault> readTravelDates(std::string_view text) {
  std::vector<QDate> dates;
  const TravelDatesFault tooMany{
      "more than " + std::to_string(kMostTravelDates) + " days",
      "一次最多提醒 " + std::to_string(kMostTravelDates) + " 天，请缩短日期范围！"};
  if (trimmed(text).empty()) return TravelDatesFault{"no date given", "请输入日期！"};
  size_t start = 0;
  // The <= lets a trailing comma yield one more, empty item, which readDay refuses; after the last
  // item start is size + 1 and the loop ends.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = trimmed(text.substr(start, comma - start));
    start = comma + 1;
    const size_t dots = item.find("..");
    const auto first = readDay(trimmed(item.substr(0, dots)));
    if (const auto* fault = std::get_if<TravelDatesFault>(&first)) return *fault;
    QDate from = std::get<QDate>(first);
    QDate to = from;
    if (dots != std::string_view::npos) {
      const auto last = readDay(trimmed(item.substr(dots + 2)));
      if (const auto* fault = std::get_if<TravelDatesFault>(&last)) return *fault;
      to = std::get<QDate>(last);
      if (to < from)
        return TravelDatesFault{"the range " + std::string(item) + " ends before it begins",
                                "日期范围的结束早于开始，请把早的日期写在前面！"};
      // daysTo counts steps, not days: 24 to 27 December gives 3 for four days, so 60 means 61
      // days. Checked before the loop below fills the list.
      if (from.daysTo(to) >= kMostTravelDates) return tooMany;
    }
    for (QDate day = from; day <= to; day = day.addDays(1)) dates.push_back(day);
  }
  // unique drops equal neighbours, hence the sort first. The count comes last, so a day named
  // twice counts once.
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  if (dates.size() > static_cast<size_t>(kMostTravelDates)) return tooMany;
  return dates;
}

std::string travelDatesText(const std::vector<QDate>& dates) {
  std::string out;
  const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); };
  for (size_t i = 0; i < dates.size();) {
    size_t end = i;
    while (end + 1 < dates.size() && dates[end].daysTo(dates[end + 1]) == 1) ++end;
    if (!out.empty()) out += ',';
    // A run of 24, 25, 26 becomes a range. For a run of two the first day is written and the
    // second starts the next round.
    if (end - i >= 2) {
      out += day(dates[i]) + ".." + day(dates[end]);
      i = end + 1;
    } else {
      out += day(dates[i]);
      ++i;
    }
  }
  return out;
}

std::vector<QDate> datesFrom(const std::vector<QDate>& dates, const QDate& today) {
  std::vector<QDate> left;
  std::copy_if(dates.begin(), dates.end(), std::back_inserter(left),
               [&](const QDate& d) { return d >= today; });
  return left;
}

}  // namespace corvaly
