// SPDX-License-Identifier: GPL-3.0-or-later
// Delivery to every enabled channel, off the interface thread, tried again
// on a clock the test holds, and never held up by a channel that hangs.

#include "notify/channel_delivery.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include "support/fake_push_services.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

using namespace std::chrono_literals;
using test::FakeAnswer;
using test::FakePushService;

// One retry the service has asked for. The test keeps it in place of a timer: delay is what was
// asked, and calling fire is the moment the time is up.
struct HeldWait {
  std::chrono::seconds delay;
  std::function<void()> fire;
};

// Each test builds its service as a local, so the service is gone before the lists its callbacks
// write to.
class ChannelDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensureApp(); }

  // Builds the service with the real retry delays but with the waiting handed to the test.
  // Everything reported lands in reports_ and failures_, in the order it was emitted.
  std::unique_ptr<ChannelDelivery> delivery(std::vector<Channel> channels) {
    FetchLimits limits;
    // Long enough that a stalled attempt is still in flight when a test looks at it, instead of
    // having timed out by itself.
    limits.pageTimeoutSeconds = 30;
    auto made =
        std::make_unique<ChannelDelivery>(std::move(channels), limits, clock_, standardRetryDelays(),
                                          [this](std::chrono::seconds delay, std::function<void()> fire) {
                                            // Nothing fires on its own. A retry runs only when a
                                            // test calls passTime, so delays of minutes cost no
                                            // time.
                                            waits_.push_back({delay, std::move(fire)});
                                          });
    // Connected without a receiver object, the lambda runs directly in the thread that emits. The
    // lists have no lock, so they count on the signals being emitted on the test's own thread.
    QObject::connect(made.get(), &ChannelDelivery::reported,
                     [this](const ChannelReport& r) { reports_.push_back(r); });
    QObject::connect(made.get(), &ChannelDelivery::failed, [this](const QString& m) { failures_ << m; });
    return made;
  }

  // Fires the oldest held wait, as if its time had come.
  void passTime() {
    // A failed assertion here leaves only passTime, not the test that called it.
    ASSERT_FALSE(waits_.empty());
    // Moved out and erased before it is fired, because firing may put a further wait into the same
    // vector, and that could move the callback while it runs.
    HeldWait wait = std::move(waits_.front());
    waits_.erase(waits_.begin());
    wait.fire();
  }

  // The clock stands still for the whole test. passTime ends a wait without moving it.
  Clock clock_{
      QDateTime::fromString(QStringLiteral("2026-12-14 18:48:12"), QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
  std::vector<HeldWait> waits_;
  std::vector<ChannelReport> reports_;
  QStringList failures_;
};

QJsonArray oneHit() {
  const QJsonObject row{{"date", "2026-12-24"}, {"trainNo", "G101"},     {"seatClass", "硬卧"},
                        {"seats", "7"},         {"fromStation", "北京"}, {"toStation", "上海"}};
  QJsonArray rows;
  rows.append(row);
  return rows;
}

TEST_F(ChannelDeliveryTest, AnAlertReachesEveryEnabledChannelOnce) {
  FakePushService bark(ChannelType::Bark), hook(ChannelType::Webhook), off(ChannelType::Ntfy);
  std::vector<Channel> channels = {bark.channel("bark"), hook.channel("hook"), off.channel("off")};
  // Its server runs all the same, so a request sent to it by mistake would be counted below.
  channels[2].enabled = false;
  AlertRunner runner(QString(), clock_);  // no command: the channels alone
  const auto service = delivery(channels);
  // From here on the runner's alert is what starts a delivery; the test never calls deliver
  // itself.
  service->listenTo(runner);
  runner.alert(QStringLiteral("watch"), oneHit());
  // Waiting for the reports alone could stop while an attempt is still in flight, so the service
  // must also have gone quiet before the requests are counted.
  ASSERT_TRUE(test::waitUntil([&] { return reports_.size() == 2 && !service->busy(); }));
  for (const ChannelReport& report : reports_) EXPECT_TRUE(report.arrived) << report.text().toStdString();
  EXPECT_EQ(bark.requests(), 1);
  EXPECT_EQ(hook.requests(), 1);
  EXPECT_EQ(off.requests(), 0);
  EXPECT_TRUE(waits_.empty());
}

TEST_F(ChannelDeliveryTest, AFailureIsTriedAgainAfter10s1minAnd5minThenReportedWithTheServicesAnswer) {
  FakePushService robot(ChannelType::DingTalk, FakeAnswer::ServiceError);
  const auto service = delivery({robot.channel("robot")});
  service->deliver(QStringLiteral("watch"), clock_.now(), oneHit());
  std::vector<std::chrono::seconds> delays;
  // Every try gives a report, so after the third there are three reports and one held wait. The
  // first try and three retries make four; the fourth leaves no wait behind.
  for (int tries = 1; tries <= 4; ++tries) {
    ASSERT_TRUE(
        test::waitUntil([&] { return static_cast<int>(reports_.size()) == tries && !service->busy(); }));
    if (tries < 4) {
      // passTime has removed the wait of the round before, so the front one belongs to the try
      // just reported.
      delays.push_back(waits_.front().delay);
      passTime();
    }
  }
  EXPECT_EQ(delays, (std::vector<std::chrono::seconds>{10s, 60s, 300s}));
  EXPECT_EQ(robot.requests(), 4);
  EXPECT_TRUE(waits_.empty());
  // Four reports but a single failure: the tries in between are not announced as failed, only the
  // end of them.
  ASSERT_EQ(failures_.size(), 1);
  EXPECT_TRUE(failures_.front().contains(
      QStringLiteral("\"robot\" (dingtalk): failed after 4 tries: errcode 310000")))
      << failures_.front().toStdString();
  for (const ChannelReport& report : reports_)
    for (const std::string& secret : robot.secrets())
      EXPECT_FALSE(report.text().contains(QString::fromStdString(secret))) << report.text().toStdString();
}

TEST_F(ChannelDeliveryTest, ARetryThatArrivesEndsTheTries) {
  FakePushService bark(ChannelType::Bark, FakeAnswer::ServerError);
  const auto service = delivery({bark.channel("bark")});
  service->deliver(QStringLiteral("watch"), clock_.now(), oneHit());
  ASSERT_TRUE(test::waitUntil([&] { return reports_.size() == 1 && !service->busy(); }));
  // Not final means that another try is planned, and the text must then name the delay along with
  // the service's answer.
  EXPECT_FALSE(reports_[0].final);
  EXPECT_TRUE(reports_[0].text().contains(QStringLiteral("HTTP status 503: busy; trying again in 10 s")))
      << reports_[0].text().toStdString();
  // The answer is changed before the time passes, because passTime sets off the second try and its
  // request must find the service well again.
  bark.answerWith(FakeAnswer::Success);
  passTime();
  ASSERT_TRUE(test::waitUntil([&] { return reports_.size() == 2 && !service->busy(); }));
  EXPECT_TRUE(reports_[1].arrived);
  // The first attempt counts as a try, so one retry makes two.
  EXPECT_EQ(reports_[1].tries, 2);
  EXPECT_TRUE(waits_.empty());
  EXPECT_TRUE(failures_.isEmpty());
}

TEST_F(ChannelDeliveryTest, AHangingChannelHoldsUpNeitherTheOthersNorTheEnd) {
  // The stalled channel comes first in the list. Were the channels served one after the other,
  // bark would not report until the stall was over.
  FakePushService stalled(ChannelType::Telegram, FakeAnswer::Stall), bark(ChannelType::Bark);
  auto service = delivery({stalled.channel("slow"), bark.channel("bark")});
  service->deliver(QStringLiteral("watch"), clock_.now(), oneHit());
  ASSERT_TRUE(test::waitUntil([&] { return !reports_.empty(); }));
  EXPECT_EQ(reports_.front().channel, QStringLiteral("bark"));
  EXPECT_TRUE(reports_.front().arrived);
  EXPECT_TRUE(service->busy());
  service.reset();  // cancels the hanging attempt and returns
  // Destroying the service gives no report for the attempt it cancels. Leaving, tested further
  // down, does report it.
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(ChannelDeliveryTest, StoppingDropsTheWaitingRetriesAsFailures) {
  FakePushService bark(ChannelType::Bark, FakeAnswer::ServerError);
  const auto service = delivery({bark.channel("bark")});
  service->deliver(QStringLiteral("watch"), clock_.now(), oneHit());
  ASSERT_TRUE(test::waitUntil([&] { return reports_.size() == 1 && !service->busy(); }));
  // The failure is checked right after this call without waiting, so stopRetrying has to emit it
  // before it returns.
  service->stopRetrying();
  ASSERT_EQ(failures_.size(), 1);
  EXPECT_TRUE(failures_.front().contains(
      QStringLiteral("not sent, the program is ending; the last try failed: HTTP status 503: busy")))
      << failures_.front().toStdString();
  passTime();  // the wait that was held ends in nothing
  EXPECT_FALSE(service->busy());
  // Still the one request from before the stop: firing the old wait must not start another
  // attempt.
  EXPECT_EQ(bark.requests(), 1);
}

TEST_F(ChannelDeliveryTest, TryingTheWaitingNowMakesTheirLastTry) {
  FakePushService bark(ChannelType::Bark, FakeAnswer::ServerError);
  const auto service = delivery({bark.channel("bark")});
  service->deliver(QStringLiteral("watch"), clock_.now(), oneHit());
  ASSERT_TRUE(test::waitUntil([&] { return reports_.size() == 1 && !service->busy(); }));
  EXPECT_TRUE(service->waitingToRetry());
  // Nothing is waiting any more once this returns, because the retry has become an attempt in
  // flight. Its held wait stays in waits_, since the service cannot take it back from the test.
  service->tryWaitingNow();
  EXPECT_FALSE(service->waitingToRetry());
  ASSERT_TRUE(test::waitUntil([&] { return reports_.size() == 2 && !service->busy(); }));
  // Final although only two of the four possible tries were made, so it asks for no new wait, and
  // the failure counts two tries.
  EXPECT_TRUE(reports_[1].final);
  EXPECT_EQ(bark.requests(), 2);
  ASSERT_EQ(failures_.size(), 1);
  EXPECT_TRUE(failures_.front().contains(QStringLiteral("failed after 2 tries: HTTP status 503: busy")))
      << failures_.front().toStdString();
  passTime();  // the wait that was held ends in nothing
  EXPECT_FALSE(service->busy());
  EXPECT_EQ(bark.requests(), 2);
}

TEST_F(ChannelDeliveryTest, LeavingCancelsTheAttemptsInFlightAndReportsThemNotSent) {
  FakePushService stalled(ChannelType::Telegram, FakeAnswer::Stall);
  const auto service = delivery({stalled.channel("slow")});
  bool settled = false;
  QObject::connect(service.get(), &ChannelDelivery::settled, [&] { settled = true; });
  service->deliver(QStringLiteral("watch"), clock_.now(), oneHit());
  // Leaving before the request has reached the server would not test an attempt in flight, so the
  // server's own count is awaited first.
  ASSERT_TRUE(test::waitUntil([&] { return stalled.requests() == 1; }));
  service->leave();
  // The end is awaited through the signal, not taken for granted when leave returns. The report
  // must be there by the time settled is emitted.
  ASSERT_TRUE(test::waitUntil([&] { return settled; }));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(reports_[0].final);
  EXPECT_EQ(reports_[0].reason, QStringLiteral("not sent, the program is ending"));
  EXPECT_TRUE(waits_.empty());
}

TEST_F(ChannelDeliveryTest, TheDesktopsChannelsReportThroughTheAlertRunner) {
  Settings settings;
  // Nothing is written at this path. It is only expected to come back in the chmod advice.
  settings.file = QStringLiteral("/home/me/.config/corvaly/corvaly.ini");
  settings.othersCanRead = true;
  settings.channelSections = {
      {QStringLiteral("bad"), {{QStringLiteral("type"), {QStringLiteral("pigeon")}}}}};
  AlertRunner runner(QString(), clock_);
  QStringList shown;
  // Connected before the channels are attached, so that a fault emitted at once would be seen as
  // well.
  QObject::connect(&runner, &AlertRunner::failed, [&](const QString& m) { shown << m; });
  attachChannels(runner, settings, clock_);
  ASSERT_TRUE(test::waitUntil([&] { return !shown.isEmpty(); }));
  EXPECT_TRUE(shown.front().contains(QStringLiteral("[notify.bad] key \"type\"")))
      << shown.front().toStdString();

  FakePushService bark(ChannelType::Bark);
  settings.channelSections = {{QStringLiteral("bark"), {}}};
  // The settings hold a list for each key, so each plain value of the fake becomes a list of one.
  for (const auto& [key, value] : bark.keys())
    settings.channelSections[0].keys.emplace_back(QString::fromStdString(key),
                                                  QStringList{QString::fromStdString(value)});
  // A fresh runner, because the first already has the channels of the faulty settings attached to
  // it.
  AlertRunner second(QString(), clock_);
  shown.clear();
  QObject::connect(&second, &AlertRunner::failed, [&](const QString& m) { shown << m; });
  attachChannels(second, settings, clock_);
  // othersCanRead is still set and the bark channel holds a key, so the first thing shown is the
  // warning about the file.
  ASSERT_TRUE(test::waitUntil([&] { return !shown.isEmpty(); }));
  EXPECT_TRUE(shown.front().contains(QStringLiteral("chmod 600 /home/me/.config/corvaly/corvaly.ini")))
      << shown.front().toStdString();
  // The warning must not stop the channel: the alert still goes out.
  second.alert(QStringLiteral("watch"), oneHit());
  ASSERT_TRUE(test::waitUntil([&] { return bark.requests() == 1; }));
}

}  // namespace
}  // namespace corvaly
