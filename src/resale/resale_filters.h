// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two grid filters of the resale view: the departure date picked and the
// seat-class choice. Texts are GBK.

#include <string>
#include <string_view>

namespace corvaly {

// The seat choices of the view and the command line, UTF-8, in list order; the first is chosen at start.
inline constexpr const char* kResaleSeatChoices[] = {"全部",        "软卧",        "硬卧",
                                                     "软座/一等座", "硬座/二等座", "站票"};

// "全部, 软卧, …" (UTF-8): the choices, as a message lists them.
std::string resaleSeatChoicesText();

// An empty filter passes every date; otherwise the texts must be equal.
bool dateMatches(std::string_view dateFilter, std::string_view departDate);

// Whether a seat text passes the choice; an unknown choice passes nothing.
bool seatTypeMatches(std::string_view choice, std::string_view seatType);

}  // namespace corvaly
