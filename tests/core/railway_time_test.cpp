// SPDX-License-Identifier: GPL-3.0-or-later
// The railway's days and times are Beijing's, whatever zone the machine is
// in. The suite runs these once more under Los Angeles time and under UTC
// (tests/CMakeLists.txt), where the machine's day and Beijing's part.
#include <gtest/gtest.h>

#include <set>

#include "core/clock.h"
#include "core/fixed_moment.h"
#include "core/gbk.h"
#include "remaining/remaining_query_check.h"
#include "resale/resale_dates.h"
#include "support/qt_wait.h"
#include "support/remaining_test_site.h"
#include "watch/saved_watch.h"
#include "watch/watch_runner.h"

namespace corvaly {
namespace {

struct Moment {
  const char* what;
  const char* now;  // as --now takes it, with its zone
  QDate railwayDay;
};

const Moment kMoments[] = {
    {"Los Angeles on the evening of 3 January, noon of the 4th in Beijing", "2027-01-03 20:27:00 -08:00",
     QDate(2027, 1, 4)},
    {"Los Angeles summer time at 09:00, Beijing's midnight", "2027-07-03 09:00:00 -0700", QDate(2027, 7, 4)},
    {"a UTC machine at 17:00, one in the morning in Beijing", "2027-01-03 17:00:00 Z", QDate(2027, 1, 4)},
    {"a UTC machine at 15:59, Beijing's last minute of the day", "2027-01-03 15:59:00 UTC",
     QDate(2027, 1, 3)},
    {"Beijing at 23:30", "2027-01-03 23:30:00 +08:00", QDate(2027, 1, 3)},
};

QDateTime momentOf(const char* text) {
  const std::optional<QDateTime> moment = readFixedMoment(text);
  EXPECT_TRUE(moment) << text;
  return moment.value_or(QDateTime());
}

// The clock as --now sets it, and the same instant as the system clock gives
// it, in the machine's zone.
std::vector<Clock> clocksAt(const char* text) {
  const QDateTime moment = momentOf(text);
  return {Clock(moment), Clock(moment.toLocalTime())};
}

std::string isoDay(const QDate& day) { return day.toString(Qt::ISODate).toStdString(); }

// Today for the 余票 query and for a watch's days is Beijing's; the clock's
// present stays the machine's, for quiet hours and the times shown.
TEST(RailwayTime, DateChecksFollowBeijingsDay) {
  const std::string beijing = utf8ToGbk("北京"), shanghai = utf8ToGbk("上海");
  const std::string past = utf8ToGbk("发车日期已过，莫非您想回到过去？");
  for (const Moment& m : kMoments) {
    for (const Clock& clock : clocksAt(m.now)) {
      SCOPED_TRACE(m.what);
      EXPECT_EQ(clock.today(), m.railwayDay);
      EXPECT_EQ(clock.now(), momentOf(m.now));
      EXPECT_EQ(clock.now().timeSpec(), Qt::LocalTime);

      const std::string yesterday = isoDay(m.railwayDay.addDays(-1)), today = isoDay(m.railwayDay);
      const RemainingQueryCheck refused =
          prepareRemainingQuery({beijing, shanghai, yesterday, ""}, "h", clock);
      ASSERT_TRUE(std::holds_alternative<RemainingInputProblem>(refused));
      EXPECT_EQ(std::get<RemainingInputProblem>(refused).hint, past);
      EXPECT_TRUE(std::holds_alternative<PreparedRemainingQuery>(
          prepareRemainingQuery({beijing, shanghai, today, ""}, "h", clock)));

      WatchInput in;
      in.from = beijing;
      in.to = shanghai;
      in.dates = yesterday + "," + today;
      const WatchInputCheck pastWatch = checkWatchInput(in, 15, clock);
      ASSERT_TRUE(std::holds_alternative<WatchInputProblem>(pastWatch));
      EXPECT_EQ(std::get<WatchInputProblem>(pastWatch).hint, past);
      in.dates = today;
      EXPECT_TRUE(std::holds_alternative<SavedWatch>(checkWatchInput(in, 15, clock)));
    }
  }
}

// A watch drops a day at Beijing's midnight, and its departure window holds
// the site's departure times as they are written, on the railway's clock.
TEST(RailwayTime, AWatchDropsItsDayAtBeijingsMidnight) {
  test::ensureApp();
  demo::RemainingRow row{"08:30", "12:40", "北京",  "上海",     "K101",       "空调快速",
                         "北京",  "上海",  "bj-sh", "1463公里", "10小时10分", {"12", "0", "5", "", "有"}};
  test::RemainingTestSite site({{"beijing-shanghai", {{{row}}}}});
  // Beijing's 23:59 on 3 January: 15:59 in UTC, 07:59 in Los Angeles.
  Clock clock(momentOf("2027-01-03 15:59:00 Z").toLocalTime());
  FetchLimits limits;
  limits.connectTimeoutSeconds = 2;
  WatchRunner runner(
      {.hostName = site.host(), .limits = limits, .shared = std::make_shared<SharedState>(), .intervalSeconds = 60},
      clock, [] { return 0.0; });
  std::set<std::string> hits;
  std::size_t passes = 0;
  QObject::connect(&runner, &WatchRunner::hitsFound,
                   [&](const SeatWatchJob& job, const std::vector<SeatHit>& h) {
                     for (const SeatHit& hit : h) hits.insert(job.date + " " + hit.row.trainNo);
                   });
  QObject::connect(&runner, &WatchRunner::passEnded,
                   [&](const SeatWatchJob&, bool, const QString&) { ++passes; });

  SavedWatch watch;
  watch.name = "home";
  watch.from = utf8ToGbk("北京");
  watch.to = utf8ToGbk("上海");
  watch.dates = {QDate(2027, 1, 2), QDate(2027, 1, 3), QDate(2027, 1, 4)};
  watch.seatClasses = {2};
  watch.window = {8 * 60, 9 * 60};  // 08:00 to 09:00, which K101's 08:30 is in
  runner.follow({watch});
  ASSERT_TRUE(test::waitUntil([&] { return passes >= 2 && !runner.busy(); }));
  EXPECT_EQ(hits, (std::set<std::string>{"2027-01-03 K101", "2027-01-04 K101"}));

  clock.advance(2 * 60 * 1000);
  runner.dropPastDates();
  ASSERT_EQ(runner.seatWatches().count(), 1);
  EXPECT_EQ(runner.seatWatches().watches().front()->job().date, "2027-01-04");
  runner.stopAll();
  EXPECT_TRUE(test::waitUntil([&] { return !runner.busy(); }));
}

// A board writes its post times in Beijing's time; their age counts from
// Beijing's present, and a post of Beijing's yesterday shows its moment.
TEST(RailwayTime, PostAgesCountOnBeijingsClock) {
  struct Case {
    const char* postTime;  // as a board writes it
    const char* age;       // UTF-8
  };
  const Case cases[] = {
      {"2027-01-04 12:20:00", "7分钟"},
      {"2027-01-04 9:05", "3小时"},
      {"7分钟", "7分钟"},
      {"2027-01-03 23:50:00", "2027-01-03 23:50:00"},
  };
  // 20:27 on 3 January in Los Angeles, 12:27 on the 4th in Beijing.
  for (const Clock& clock : clocksAt("2027-01-03 20:27:00 -08:00")) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.postTime);
      const QDateTime posted = postedMoment(utf8ToGbk(c.postTime), clock.now());
      ASSERT_TRUE(posted.isValid());
      EXPECT_EQ(gbkToUtf8(postAge(posted, clock)), c.age);
      if (std::string_view(c.postTime).starts_with("2027-01-04")) {
        EXPECT_EQ(gbkToUtf8(relativePostTime(c.postTime, clock)), c.age);
      }
    }
  }
}

// --now takes the machine's zone when it names none, as it always has.
TEST(RailwayTime, FixedMomentsNameTheirZone) {
  struct Case {
    const char* text;
    std::optional<qint64> utcSeconds;  // none: refused
  };
  const qint64 noonUtc = QDateTime(QDate(2027, 1, 4), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();
  const Case cases[] = {
      {"2027-01-04 12:00:00Z", noonUtc},
      {"2027-01-04 12:00:00 UTC", noonUtc},
      {"2027-01-04 20:00:00 +08:00", noonUtc},
      {"2027-01-04 20:00:00+0800", noonUtc},
      {"2027-01-04 04:00:00 -08", noonUtc},
      {"2027-01-04 17:30:00 +05:30", noonUtc},
      {"2027-01-04 12:00:00 ", std::nullopt},
      {"2027-01-04 12:00:00 +8:00", std::nullopt},
      {"2027-01-04 12:00:00 +15:00", std::nullopt},
      {"2027-01-04 12:00:00 +08:60", std::nullopt},
      {"2027-01-04 12:00:00 Asia", std::nullopt},
      {"2027-01-04 12:00", std::nullopt},
      {"2027-02-30 12:00:00 Z", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<QDateTime> moment = readFixedMoment(c.text);
    ASSERT_EQ(moment.has_value(), c.utcSeconds.has_value()) << c.text;
    if (moment) {
      EXPECT_EQ(moment->toSecsSinceEpoch(), *c.utcSeconds) << c.text;
    }
  }
  const std::optional<QDateTime> local = readFixedMoment("2027-01-04 12:00:00");
  ASSERT_TRUE(local);
  EXPECT_EQ(*local, QDateTime(QDate(2027, 1, 4), QTime(12, 0)));
}

}  // namespace
}  // namespace corvaly
