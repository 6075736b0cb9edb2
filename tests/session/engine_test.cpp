// SPDX-License-Identifier: GPL-3.0-or-later
// The engine is the one path from a watch's pass to the history and the
// alert channels: a hit is recorded and delivered once, however many
// programs' windows or printers listen to it.

#include "session/engine.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <limits>

#include "core/gbk.h"
#include "history/history_store.h"
#include "support/fake_push_services.h"
#include "support/qt_wait.h"
#include "support/local_server.h"
#include "support/remaining_test_site.h"
#include "watch/watch_store.h"

namespace corvaly {
namespace {

constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::min();
const QDate kDay(2011, 1, 20);

// Only the train number and the hard sleeper count vary. That count is the third of the seat
// counts, index 2, which is the seat class hardSleeperWatch asks for, so "5" makes a hit and "0"
// does not.
demo::RemainingRow trainRow(const std::string& trainNo, const std::string& hardSleeper) {
  return {"08:30", "12:40", "北京",  "上海",     trainNo,      "空调快速",
          "北京",  "上海",  "bj-sh", "1463公里", "10小时10分", {"12", "0", hardSleeper, "", "有"}};
}

SavedWatch hardSleeperWatch() {
  SavedWatch w;
  w.name = utf8ToGbk("回家");
  w.from = utf8ToGbk("北京");
  w.to = utf8ToGbk("上海");
  w.dates = {kDay};
  w.seatClasses = {2};
  return w;
}

class EngineTest : public ::testing::Test {
 protected:
  // The application object must exist before an Engine is built, as its signals and background
  // work rely on Qt's event loop.
  void SetUp() override { test::ensureApp(); }

  // Every test that uses this gets a history file inside dir_, which is removed with the fixture,
  // and a short connect timeout so a failing host does not stall the run.
  Settings settingsFor(const std::string& host) const {
    Settings s = Settings::demoDefaults();
    s.remainingTicketHost = host;
    s.fetchLimits.connectTimeoutSeconds = 2;
    s.historyFile = dir_.filePath(QStringLiteral("history.sqlite"));
    return s;
  }

  QTemporaryDir dir_;
};

TEST_F(EngineTest, AHitIsRecordedAndDeliveredOnceWhoeverListens) {
  test::RemainingTestSite site({{"beijing-shanghai", {{{trainRow("K101", "5"), trainRow("T7", "0")}}}}});
  test::FakePushService phone(ChannelType::Webhook);
  const Settings settings = settingsFor(site.host());
  {
    Engine engine(settings, Clock(QDateTime(kDay, QTime(8, 0))));
    // Opened in the window's order and in the command line's alike.
    engine.openChannels({phone.channel(QStringLiteral("phone"))});
    ASSERT_TRUE(engine.keepHistory());
    WatchRunner& runner = engine.openWatchRunner();
    int toldFirst = 0, toldSecond = 0, passes = 0;
    std::vector<ChannelReport> reports;
    QObject::connect(&engine, &Engine::hitsFound, [&](const SeatWatchJob&, const std::vector<SeatHit>& hits) {
      toldFirst += static_cast<int>(hits.size());
    });
    QObject::connect(&engine, &Engine::hitsFound, [&](const SeatWatchJob&, const std::vector<SeatHit>& hits) {
      toldSecond += static_cast<int>(hits.size());
    });
    QObject::connect(&engine, &Engine::passEnded,
                     [&](const SeatWatchJob&, bool, const QString&) { ++passes; });
    QObject::connect(&engine, &Engine::channelReported,
                     [&](const ChannelReport& r) { reports.push_back(r); });
    runner.follow({hardSleeperWatch()});
    // The pass, the channel's report and the end of sending can come at different moments, so all
    // three are awaited. Counting after the pass alone could miss the delivery.
    ASSERT_TRUE(
        test::waitUntil([&] { return passes >= 1 && !reports.empty() && !engine.channels()->busy(); }));
    // Stopping and draining the runner first keeps a further pass from changing the counts while
    // they are checked.
    engine.stopWatches();
    ASSERT_TRUE(test::waitUntil([&] { return !runner.busy(); }));
    EXPECT_EQ(toldFirst, 1);
    EXPECT_EQ(toldSecond, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports.front().arrived) << reports.front().text().toStdString();
    EXPECT_EQ(reports.front().alertWatch, QStringLiteral("回家"));
    EXPECT_EQ(phone.requests(), 1);
    EXPECT_TRUE(engine.leaveHistory().untold.count() == 0);
  }

  // The engine's scope has ended, so this reads what reached the file, not what the engine still
  // holds in memory.
  HistoryOpening opening = HistoryStore::openForReading(settings.historyFile);
  ASSERT_TRUE(opening.store);
  const HistoryRoute route{"北京", "上海", "2011-01-20"};
  const std::vector<KeptSeatCount> counts = opening.store->seatCounts(route, "K101", "硬卧", kAll);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts.front().count, "5");
  EXPECT_TRUE(counts.front().hit);
  // T7 had no free hard sleeper and gave no hit, yet its pass is kept: the history covers what was
  // seen, not just what was alerted.
  EXPECT_EQ(opening.store->passes(route, "T7", kAll).size(), 1u);
  std::vector<std::string> alerts;
  for (const AlertRecord& alert : opening.store->alerts(kAll))
    alerts.push_back(alert.kind + " " + alert.target + " " + alert.result);
  EXPECT_EQ(alerts, (std::vector<std::string>{"watch channel phone (webhook) ok"}));
}

// A hit of a pass still in flight when the watches stop is neither told
// nor alerted: stopping is the end of what the run says.
TEST_F(EngineTest, NoHitIsToldAfterTheWatchesStop) {
  test::RemainingTestSite site({{"beijing-shanghai", {{{trainRow("K101", "5")}}, 0, true}}});
  Settings settings = settingsFor(site.host());
  settings.historyFile.clear();
  test::FakePushService phone(ChannelType::Webhook);
  Engine engine(settings, Clock(QDateTime(kDay, QTime(8, 0))));
  engine.openChannels({phone.channel(QStringLiteral("phone"))});
  WatchRunner& runner = engine.openWatchRunner();
  int told = 0;
  QObject::connect(&engine, &Engine::hitsFound, [&] { ++told; });
  runner.follow({hardSleeperWatch()});
  // The request must have reached the site before the watches stop; otherwise no pass would be in
  // flight and the test would prove nothing.
  ASSERT_TRUE(test::waitUntil([&] { return !site.targets().empty(); }));
  engine.stopWatches();
  // The held answer, which contains a hit for K101, is let go only after the stop. The runner
  // stays busy until that pass has ended, and the checks wait for this.
  site.release("beijing-shanghai");
  ASSERT_TRUE(test::waitUntil([&] { return !runner.busy(); }));
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(engine.channels()->busy());
  EXPECT_EQ(phone.requests(), 0);
}

// New posts are told by their alert, whoever collected them; a watch's
// alert is no post.
TEST_F(EngineTest, NewPostsAreToldByTheirAlert) {
  Engine engine(Settings::demoDefaults(), Clock(QDateTime(kDay, QTime(8, 0))));
  std::vector<QJsonArray> told;
  QObject::connect(&engine, &Engine::newPosts,
                   [&](const QDateTime&, const QJsonArray& rows) { told.push_back(rows); });
  const QJsonArray posts{QJsonObject{{QStringLiteral("trainNo"), QStringLiteral("G1")}}};
  // The empty watch alert goes first, so told would hold two entries if it counted as posts. The
  // signal is expected during the call itself, as nothing waits for it.
  engine.alerts().alert(QStringLiteral("watch"), QJsonArray{});
  engine.alerts().alert(QStringLiteral("resale"), posts);
  EXPECT_EQ(told, std::vector<QJsonArray>{posts});
}

// A saved search fetches from the boards' hosts of the settings applied
// since it started, as the 搜票 view does.
TEST_F(EngineTest, SavedSearchesFetchFromTheBoardsOfTheSettingsApplied) {
  // The server's handlers run on its own threads, hence the atomics. Declared before boards, the
  // counters also outlive the servers that write to them.
  std::atomic<int> asked[2] = {0, 0};
  test::LocalServer boards[2];
  for (int i = 0; i < 2; ++i) {
    boards[i].server().Get(".*", [&asked, i](const httplib::Request&, httplib::Response& res) {
      ++asked[i];
      res.set_content("", "text/html");
    });
    boards[i].start();
  }
  // All the resale hosts and the fallback lead to one board, so a request that goes to an old host
  // is counted there. At 6000 requests a minute, about one every 10 ms, the limit hardly slows the
  // test.
  const auto onBoards = [&](const test::LocalServer& board) {
    Settings s = Settings::demoDefaults();
    s.resaleHost58 = s.resaleLinkHost58 = s.resaleHostHuoche = s.resaleHostHuochepiao = board.host();
    s.fallbackAddress = board.url("/");
    s.maxRequestsPerMinute = 6000;
    return s;
  };
  const QString list = dir_.filePath(QStringLiteral("watches.json"));
  const Clock clock(QDateTime(kDay, QTime(8, 0)));
  WatchStore(list, clock).editSearches([](std::vector<SavedSearch>& searches) {
    // std::get throws if checkSearchInput returned anything but a SavedSearch, so a refused query
    // ends the test here.
    searches.push_back(std::get<SavedSearch>(checkSearchInput({.query = {"", "", "G1", ""}}, Clock())));
  });
  Engine engine(onBoards(boards[0]), clock);
  engine.openSavedSearches(list);
  ASSERT_TRUE(test::waitUntil([&] { return asked[0] > 0; }));
  engine.apply(onBoards(boards[1]));
  ASSERT_TRUE(test::waitUntil([&] { return asked[1] > 0; }));
  // Taken only once the new board has been asked, so requests to the old one around the switch do
  // not count. From here on its number must stand still while the new board reaches three.
  const int before = asked[0];
  ASSERT_TRUE(test::waitUntil([&] { return asked[1] >= 3; }));
  EXPECT_EQ(asked[0], before);
}

// What waits for new watches or the next start is said by key; the rest applies at once.
TEST(SettingEffects, TheEngineSaysWhatWaits) {
  test::ensureApp();
  const Settings started = Settings::demoDefaults();
  Engine engine(started, Clock(QDateTime(kDay, QTime(8, 0))));
  Settings next = started;
  next.alertCommand = "true";
  next.watchIntervalSeconds = 90;
  next.historyDays = 7;
  // Three changes, three outcomes: the alert command applies now and is in neither list, the
  // interval waits for new watches, the history days for the next start.
  SettingsApplied applied = engine.apply(next);
  EXPECT_EQ(applied.forNewWatches, (std::vector<std::string_view>{"watchIntervalSeconds"}));
  EXPECT_EQ(applied.atNextStart, (std::vector<std::string_view>{"historyDays"}));
  EXPECT_EQ(engine.settings().alertCommand, "true");
  EXPECT_TRUE(engine.alerts().configured());
  // Applied again, the interval is in effect; the history still waits for the start.
  applied = engine.apply(next);
  EXPECT_TRUE(applied.forNewWatches.empty());
  EXPECT_EQ(applied.atNextStart, (std::vector<std::string_view>{"historyDays"}));
  EXPECT_EQ(settingApplies("alertCommand"), SettingApplies::Now);
  EXPECT_EQ(settingApplies("quietHours"), SettingApplies::AtNextStart);
}

}  // namespace
}  // namespace corvaly
