// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address of the purchase page for a hit, filled in from a template the
// user sets. It is handed to the desktop to open, so only a web address is
// ever made.

#include <optional>
#include <string>
#include <string_view>

namespace corvaly {

// What the template's {from}, {to}, {date} and {train} stand for, as the
// bytes the purchase site reads (GBK names, pinyin, "2027-01-20", "G1").
struct BookingValues {
  std::string from;
  std::string to;
  std::string date;
  std::string train;
};

// The template with each placeholder replaced by its value, percent-encoded
// whole, so that no value can add a path, a query part or a scheme. Other
// text stays as it is. std::nullopt unless the result is a well-formed http
// or https address with a host.
std::optional<std::string> bookingAddress(std::string_view addressTemplate, const BookingValues& values);

// The purchase page of a train from `from` to `to` (GBK names) on `date`
// (yyyy-mm-dd): the template with the stations' pinyin, or, for an empty
// template, the remaining-ticket site's query page of that train, as the
// 余票 query asks for it. std::nullopt when that is no web address.
std::optional<std::string> trainBookingAddress(std::string_view addressTemplate,
                                               std::string_view remainingHost, std::string_view from,
                                               std::string_view to, const std::string& date,
                                               const std::string& train);

}  // namespace corvaly
