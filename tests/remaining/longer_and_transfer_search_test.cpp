// SPDX-License-Identifier: GPL-3.0-or-later
// The longer-ticket and transfer searches against sites on 127.0.0.1: a
// stand-in that counts every request, and the demo sites.

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <chrono>
#include <map>
#include <mutex>
#include <set>

#include "core/gbk.h"
#include "pages/demo_sites.h"
#include "remaining/change_stations.h"
#include "remaining/longer_ticket_search.h"
#include "remaining/remaining_source.h"
#include "remaining/transfer_search.h"
#include "stations/pinyin.h"
#include "support/local_server.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

using Steady = std::chrono::steady_clock;

// Every request a site got, with when it came.
struct RequestLog {
  std::mutex mutex;
  std::vector<std::pair<Steady::time_point, std::string>> requests;

  void attach(test::LocalServer& site) {
    site.server().set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(mutex);
      requests.emplace_back(Steady::now(), req.target);
    });
  }
  std::vector<std::pair<Steady::time_point, std::string>> taken() {
    std::lock_guard lock(mutex);
    return requests;
  }
};

// A train of 20 stops, every one an hour after the one before and 100 km on,
// from 20:00: its fifth stop (济南) is at midnight.
std::vector<TrainStop> twentyStops() {
  const char* names[] = {"北京", "天津", "沧州", "德州", "济南", "泰安", "曲阜", "滕州", "枣庄", "徐州",
                         "宿州", "蚌埠", "滁州", "南京", "镇江", "常州", "无锡", "苏州", "昆山", "上海"};
  std::vector<TrainStop> stops;
  for (int i = 0; i < 20; ++i)
    stops.push_back(
        {utf8ToGbk(names[i]), i == 0 ? -1 : 20 * 60 + i * 60 - 2, i == 19 ? -1 : 20 * 60 + i * 60, i * 100});
  return stops;
}

struct SearchRun {
  std::vector<int> progress;
  bool finished = false;
  QString problem;

  template <typename Search>
  void follow(Search& search) {
    QObject::connect(&search, &Search::progressed, [this](int done, int) { progress.push_back(done); });
    QObject::connect(&search, &Search::finished, [this](const QString& said) {
      finished = true;
      problem = said;
    });
  }
};

TEST(LongerTicketSearch, ATwentyStopTrainIsAskedEachPairOnceAndNeverFasterThanThePace) {
  test::ensureApp();
  // The log outlives the site, whose threads write to it.
  RequestLog log;
  // The site's page that says it has no such train, but one pair fails.
  const std::string failing =
      "/" + stationPinyin(utf8ToGbk("泰安")) + "-" + stationPinyin(utf8ToGbk("镇江")) + ".html";
  test::LocalServer site;
  log.attach(site);
  site.server().Get(R"(/.*\.html)", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.path == failing) {
      res.status = 500;
      return;
    }
    res.set_content(std::string(kRemainingResultFrame) + "</tr>" + utf8ToGbk("没有找到符合条件的车次。"),
                    "text/html");
  });
  site.start();

  constexpr int kBudget = 1200;  // a request each 50 ms
  const Clock clock;
  FetchScheduler scheduler(kBudget, std::nullopt, clock);
  auto book = std::make_shared<TrainStopsBook>();
  (*book)["G1"] = twentyStops();
  PacedQuerySites sites{site.host(), test::closedHost(), {}, std::make_shared<SharedState>(), &scheduler,
                        book};
  // The workers left end and go before the site does.
  const auto leave = qScopeGuard([&] { finishLeaving(*sites.shared->leaving, std::chrono::seconds(5)); });
  LongerTicketSearch search({utf8ToGbk("曲阜"), utf8ToGbk("南京"), "2026-12-14", "G1", 12, true}, sites);
  SearchRun run;
  run.follow(search);
  search.start();
  ASSERT_TRUE(test::waitUntil([&] { return run.finished; }));
  EXPECT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();

  // Twelve wider pairs and twelve shorter ones, the stops taken from the book.
  ASSERT_EQ(search.results().size(), 24u);
  const auto requests = log.taken();
  ASSERT_EQ(requests.size(), 24u);
  std::set<std::string> pairs;
  for (const auto& [when, target] : requests) pairs.insert(target.substr(0, target.find('?')));
  EXPECT_EQ(pairs.size(), requests.size()) << "a pair was asked twice";
  for (std::size_t i = 1; i < requests.size(); ++i)
    EXPECT_GE(requests[i].first - requests[i - 1].first, std::chrono::milliseconds(60'000 / kBudget - 10))
        << "request " << i << " came before its turn";
  EXPECT_EQ(run.progress.back(), 24);
  EXPECT_EQ(search.queries().planned(), 24);

  // The failed pair says so; the others were asked and the site had no such
  // train. A ticket from a stop the train leaves before midnight is for the
  // day before the ride's.
  std::set<std::string> targets;
  for (const auto& [when, target] : requests) targets.insert(target);
  int failed = 0;
  for (const LongerTicketResult& r : search.results()) {
    EXPECT_FALSE(r.row);
    const bool dayBefore = gbkToUtf8(r.buyFrom) == "北京" || gbkToUtf8(r.buyFrom) == "天津" ||
                           gbkToUtf8(r.buyFrom) == "沧州" || gbkToUtf8(r.buyFrom) == "德州";
    EXPECT_EQ(r.date, dayBefore ? "2026-12-13" : "2026-12-14") << gbkToUtf8(r.buyFrom);
    EXPECT_TRUE(targets.count("/" + stationPinyin(r.buyFrom) + "-" + stationPinyin(r.buyTo) +
                              ".html?date=" + r.date + "&checi=G1&page="))
        << gbkToUtf8(r.buyFrom + r.buyTo);
    if (r.failed) {
      ++failed;
      EXPECT_EQ(gbkToUtf8(r.buyFrom + r.buyTo), "泰安镇江");
      EXPECT_FALSE(r.error.empty());
    }
  }
  EXPECT_EQ(failed, 1);
}

class DemoSearches : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensureApp();
    demo::registerRemainingSite(remaining_.server(), {});
    demo::registerTimetableSite(timetable_.server(), {});
    remainingLog_.attach(remaining_);
    timetableLog_.attach(timetable_);
    remaining_.start();
    timetable_.start();
  }
  // The leftover workers end and go before the sites and the logs do.
  void TearDown() override { finishLeaving(*shared_->leaving, std::chrono::seconds(5)); }
  PacedQuerySites sites(TrainStopsBookPtr book = nullptr) {
    return {remaining_.host(), timetable_.host(), {},
            shared_,           &scheduler_,       book ? book : std::make_shared<TrainStopsBook>()};
  }

  // The logs outlive the sites, whose threads write to them.
  RequestLog remainingLog_, timetableLog_;
  test::LocalServer remaining_, timetable_;
  const Clock clock_;
  FetchScheduler scheduler_{6000, std::nullopt, clock_};
  SharedStatePtr shared_ = std::make_shared<SharedState>();
};

TEST_F(DemoSearches, ASoldOutTrainSellsAWiderPairAndItsStopsAreReadOncePerRun) {
  const auto book = std::make_shared<TrainStopsBook>();
  const LongerTicketAsk ask{utf8ToGbk("天津南"), utf8ToGbk("南京南"), "2026-12-14", "G103", 6, false};
  for (int round = 0; round < 2; ++round) {
    LongerTicketSearch search(ask, sites(book));
    SearchRun run;
    run.follow(search);
    search.start();
    ASSERT_TRUE(test::waitUntil([&] { return run.finished; }));
    ASSERT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
    ASSERT_EQ(search.results().size(), 6u);
    const LongerTicketResult& nearest = search.results().front();
    EXPECT_EQ(gbkToUtf8(nearest.buyFrom + "-" + nearest.buyTo), "北京南-南京南");
    EXPECT_EQ(gbkToUtf8(nearest.rideFrom + "-" + nearest.rideTo), "天津南-南京南");
    ASSERT_TRUE(nearest.row);
    EXPECT_EQ(nearest.row->trainNo, "G103");
    EXPECT_EQ(nearest.pair.extraStops, 1);
  }
  EXPECT_EQ(timetableLog_.taken().size(), 1u);
}

// D5121 is an extra run the remaining-ticket site lists between 南京 and
// 上海: the timetable gives its stops too, so the searches can use it.
TEST_F(DemoSearches, AnExtraRunOfABusyPairHasItsStopsInTheTimetable) {
  const LongerTicketAsk ask{utf8ToGbk("南京南"), utf8ToGbk("上海虹桥"), "2026-12-14", "D5121", 2, false};
  LongerTicketSearch search(ask, sites());
  SearchRun run;
  run.follow(search);
  search.start();
  ASSERT_TRUE(test::waitUntil([&] { return run.finished; }));
  EXPECT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
  EXPECT_FALSE(search.stopsUnread());
  EXPECT_EQ(search.results().size(), 2u);
}

TEST_F(DemoSearches, ATransferWithoutNamedStationsChangesWithinTheWindow) {
  TransferAsk ask{utf8ToGbk("北京"), utf8ToGbk("上海"), "2026-12-14", {}, {}, 20};
  ask.window.maxMinutes = 120;
  TransferSearch search(ask, sites());
  SearchRun run;
  run.follow(search);
  int changes = 0;
  QObject::connect(&search, &TransferSearch::plansChanged, [&] { ++changes; });
  search.start();
  ASSERT_TRUE(test::waitUntil([&] { return run.finished; }));
  EXPECT_TRUE(run.problem.isEmpty()) << run.problem.toStdString();
  EXPECT_TRUE(search.failures().empty());
  EXPECT_FALSE(search.changeStations().empty());
  EXPECT_GT(changes, 1) << "plans come in as their legs arrive";
  ASSERT_FALSE(search.plans().empty());
  int arrives = 0;
  for (const TransferPlan& plan : search.plans()) {
    const std::string where = gbkToUtf8(plan.first.row.trainNo + " " + plan.first.row.toStation + " " +
                                        plan.second.row.trainNo + " " + plan.second.row.fromStation);
    EXPECT_TRUE(oneCity(plan.first.row.toStation, plan.second.row.fromStation)) << where;
    EXPECT_GE(plan.changeMinutes, plan.acrossCity ? 90 : 30) << where;
    EXPECT_LE(plan.changeMinutes, 120) << where;
    EXPECT_NE(plan.first.row.trainNo, plan.second.row.trainNo) << where;
    EXPECT_GE(plan.secondTimes.arrives, arrives) << where;
    arrives = plan.secondTimes.arrives;
  }
  // Every query of the plan was asked once.
  const auto requests = remainingLog_.taken();
  std::set<std::string> asked;
  for (const auto& [when, target] : requests) asked.insert(target);
  EXPECT_EQ(asked.size(), requests.size());
  EXPECT_EQ(search.queries().finished(), search.queries().planned());
}

}  // namespace
}  // namespace corvaly
