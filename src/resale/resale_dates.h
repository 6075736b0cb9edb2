// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The date rules of the resale sources: reading the sites' date texts, giving
// a month-day date its year, and turning a post time into its age. Every rule
// reads "now" from the Clock it is given, in railway time, the time the
// boards write.

#include <QDate>
#include <QDateTime>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace corvaly {

// A date or time text that cannot be read. It ends the reading of a page.
class ResaleDateError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// year-month-day with "-" between: a four-digit year, one- or two-digit month
// and day, a real calendar day; blanks around are allowed.
QDate readResaleDate(std::string_view text);

// A date as above, optionally followed by blanks and hour:minute[:second], in
// railway time; a date alone reads as midnight.
QDateTime readResaleDateTime(std::string_view text);

std::string formatResaleDate(const QDate& date);              // yyyy-mm-dd
std::string formatResaleDateTime(const QDateTime& dateTime);  // yyyy-mm-dd hh:nn:ss

// "1-20" -> "2011-1-20": the year that puts the day between about nine months
// before and about six months after now. A text that does not read as a
// month-day comes back with the current year in front and so stays unreadable.
std::string completeYear(std::string_view monthDay, const Clock& clock);

// The age of a post from the time of day only: "一分钟内", "N分钟" up to 59
// minutes, else the difference of the hour numbers and "小时"; a time later
// in the day than now comes back unchanged. GBK. Throws ResaleDateError when the
// text is no date and time.
std::string relativePostTime(std::string_view dateTimeText, const Clock& clock);

// When a post went up, from the age relativePostTime gave it at `readAt` (or a
// board's own age of that form), or from its date and time; invalid for any
// other text.
QDateTime postedMoment(std::string_view postTime, const QDateTime& readAt);
// The post's age now, by the same rule as relativePostTime; a post of an
// earlier day shows its date and time. GBK.
std::string postAge(const QDateTime& postedAt, const Clock& clock);

}  // namespace corvaly
