// SPDX-License-Identifier: GPL-3.0-or-later
// When a day goes on sale, on the railway's clock and on a site's.

#include "watch/sale_opening.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "watch/site_clock.h"

namespace corvaly {
namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(SaleOpening, ADayGoesOnSaleAtItsOpeningInChinaTime) {
  const struct {
    QDate travelDay;
    int presaleDays;
    int saleMinutes;
    QDateTime opening;
  } cases[] = {
      // Fifteen days counting the opening day: on sale from 6 January.
      {QDate(2027, 1, 20), 15, 15 * 60 + 30, utc(2027, 1, 6, 7, 30)},
      // 06:00 in Beijing is the evening before in UTC.
      {QDate(2027, 1, 20), 15, 6 * 60, utc(2027, 1, 5, 22, 0)},
      {QDate(2027, 3, 1), 30, 8 * 60, utc(2027, 1, 31, 0, 0)},
      {QDate(2027, 1, 5), 1, 0, utc(2027, 1, 4, 16, 0)},
  };
  for (const auto& c : cases) {
    const QDateTime opening = saleOpening(c.travelDay, c.presaleDays, c.saleMinutes);
    EXPECT_EQ(opening, c.opening) << opening.toString(Qt::ISODate).toStdString();
    EXPECT_FALSE(onSale(c.travelDay, c.presaleDays, c.saleMinutes, c.opening.addMSecs(-1)));
    EXPECT_TRUE(onSale(c.travelDay, c.presaleDays, c.saleMinutes, c.opening));
  }
  // The moment holds in whatever zone "now" is given: here eight hours behind UTC.
  const QDateTime losAngeles = utc(2027, 1, 6, 7, 30).toTimeZone(QTimeZone(-8 * 3600));
  EXPECT_TRUE(onSale(QDate(2027, 1, 20), 15, 15 * 60 + 30, losAngeles));
  EXPECT_FALSE(onSale(QDate(2027, 1, 20), 15, 15 * 60 + 30, losAngeles.addSecs(-1)));
}

TEST(SiteClock, TheThreeDateFormsReadAlike) {
  const QDateTime expected = utc(1994, 11, 6, 8, 49, 37);
  for (const char* value : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                            "Sun Nov  6 08:49:37 1994", "Sun Nov 6 08:49:37 1994"})
    EXPECT_EQ(readHttpDate(value, 2027), expected) << value;
  // Two-digit years: not more than 50 years ahead of the reference.
  EXPECT_EQ(readHttpDate("Monday, 04-Jan-27 03:00:00 GMT", 2027), utc(2027, 1, 4, 3, 0));
  EXPECT_EQ(readHttpDate("Monday, 04-Jan-77 03:00:00 GMT", 2027), utc(2077, 1, 4, 3, 0));
  EXPECT_EQ(readHttpDate("Thursday, 04-Jan-78 03:00:00 GMT", 2027), utc(1978, 1, 4, 3, 0));
  for (const char* bad :
       {"", "Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 31 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 24:00:00 GMT",
        "Sun, 6 Nov 1994 08:49:37 GMT", "Son, 06 Nov 1994 08:49:37 GMT", "Sun, 06 nov 1994 08:49:37 GMT",
        "Sunday, 06-Nov-1994 08:49:37 GMT", "Sun Nov 06 08:49 1994", "1994-11-06T08:49:37Z",
        "Sun, 06 Nov +994 08:49:37 GMT"})
    EXPECT_FALSE(readHttpDate(bad, 2027)) << bad;
}

TEST(SiteClock, AnOffsetFromDateMovesTheOpening) {
  // Received at 07:29:57.250 local; the site says 07:30:00: it runs ahead.
  const QDateTime received = utc(2027, 1, 6, 7, 29, 57, 250);
  const std::optional<qint64> offset = siteClockOffsetMs("Wed, 06 Jan 2027 07:30:00 GMT", received);
  ASSERT_TRUE(offset);
  EXPECT_EQ(*offset, 2750);
  EXPECT_FALSE(onSale(QDate(2027, 1, 20), 15, 15 * 60 + 30, received));
  EXPECT_TRUE(onSale(QDate(2027, 1, 20), 15, 15 * 60 + 30, received, *offset));
  EXPECT_EQ(saleOpeningOnLocalClock(QDate(2027, 1, 20), 15, 15 * 60 + 30, -4000), utc(2027, 1, 6, 7, 30, 4));
  EXPECT_FALSE(siteClockOffsetMs("soon", received));
}

}  // namespace
}  // namespace corvaly
