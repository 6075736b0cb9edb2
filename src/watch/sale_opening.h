// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a travel day goes on sale. Railway days and times are China Standard
// Time (UTC+8, no summer time) whatever the machine's zone. The presale
// period counts the opening day itself: with 15 days, a day goes on sale 14
// days before it, at the departure station's opening time, and on any day the
// tickets on sale are for that day and the 14 after it.

#include <QDate>
#include <QDateTime>

namespace corvaly {

inline constexpr int kDefaultPresaleDays = 15;

// The opening of `travelDay`, in UTC: presaleDays - 1 days before it (for a
// presale period of one day or more) at saleMinutes after midnight, China
// Standard Time, of that day.
QDateTime saleOpening(const QDate& travelDay, int presaleDays, int saleMinutes);

// The opening as the local clock shows it when the site's clock runs
// `siteOffsetMs` ahead of it (behind, when negative): the site opens the sale
// by its own clock.
QDateTime saleOpeningOnLocalClock(const QDate& travelDay, int presaleDays, int saleMinutes,
                                  qint64 siteOffsetMs);

// Whether the day is on sale at `now` (any zone) on the local clock, the
// opening moment itself included.
bool onSale(const QDate& travelDay, int presaleDays, int saleMinutes, const QDateTime& now,
            qint64 siteOffsetMs = 0);

}  // namespace corvaly
