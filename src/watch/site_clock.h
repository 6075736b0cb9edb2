// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a site's clock runs from the local one, read from the Date header
// of its answers. A sale opens by the site's clock, not by ours.

#include <QDateTime>
#include <optional>
#include <string_view>

namespace corvaly {

// A Date header value in one of the three HTTP date forms, in UTC:
// "Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT" and
// "Sun Nov  6 08:49:37 1994". A two-digit year is the nearest one not more
// than 50 years after `referenceYear`. std::nullopt for anything else.
std::optional<QDateTime> readHttpDate(std::string_view value, int referenceYear);

// The site's clock less the local clock, in milliseconds, from the Date
// header of an answer received at `receivedAt`; positive when the site runs
// ahead. The header counts whole seconds, so the offset is good to a second.
std::optional<qint64> siteClockOffsetMs(std::string_view dateHeader, const QDateTime& receivedAt);

}  // namespace corvaly
