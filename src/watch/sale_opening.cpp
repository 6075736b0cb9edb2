// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/sale_opening.h"

#include <QTime>

namespace corvaly {

namespace {

// Works in steps: the opening as a UTC moment, then that moment on the local clock, then the
// comparison with now.
constexpr qint64 kChinaAheadOfUtcSeconds = 8 * 3600;

}  // namespace

QDateTime saleOpening(const QDate& travelDay, int presaleDays, int saleMinutes) {
  // For 2027-01-15, 15 days and 480 minutes: midnight of 2027-01-01 plus 28800 minus 28800
  // seconds, so 00:00 UTC, 08:00 in China.
  const QDateTime midnightUtc(travelDay.addDays(1 - presaleDays), QTime(0, 0), Qt::UTC);
  return midnightUtc.addSecs(qint64{saleMinutes} * 60 - kChinaAheadOfUtcSeconds);
}

QDateTime saleOpeningOnLocalClock(const QDate& travelDay, int presaleDays, int saleMinutes,
                                  qint64 siteOffsetMs) {
  return saleOpening(travelDay, presaleDays, saleMinutes).addMSecs(-siteOffsetMs);
}

bool onSale(const QDate& travelDay, int presaleDays, int saleMinutes, const QDateTime& now,
            qint64 siteOffsetMs) {
  return now >= saleOpeningOnLocalClock(travelDay, presaleDays, saleMinutes, siteOffsetMs);
}

}  // namespace corvaly
