// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moment a fixed clock is set to, as the command line's --now writes it:
// "YYYY-MM-DD HH:MM:SS" in the machine's zone, or followed by the zone it
// names: "Z" or "UTC", or an offset from UTC as "+08:00", "+0800" or "+08",
// with or without a blank before it.

#include <QDateTime>
#include <optional>
#include <string_view>

namespace corvaly {

std::optional<QDateTime> readFixedMoment(std::string_view text);

}  // namespace corvaly
