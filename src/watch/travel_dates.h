// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The travel days of a watch as they are typed: a comma list of days and
// ranges, "2026-12-24,2026-12-26" or "2026-12-24..2026-12-27", and back.

#include <QDate>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvaly {

// A range longer than this is surely a typing mistake (and would start that
// many watches).
inline constexpr int kMostTravelDates = 60;

struct TravelDatesFault {
  std::string why;   // UTF-8, English: "there is no such day: 2026-02-30"
  std::string hint;  // UTF-8, the same reason as the editor says it
};

// Ascending, each day once. Blanks around the items are ignored.
std::variant<std::vector<QDate>, TravelDatesFault> readTravelDates(std::string_view text);

// The shortest form readTravelDates reads back: runs of three days or more
// as ranges.
std::string travelDatesText(const std::vector<QDate>& dates);

// The days from `today` on.
std::vector<QDate> datesFrom(const std::vector<QDate>& dates, const QDate& today);

}  // namespace corvaly
