// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/remaining_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

#include "core/gbk.h"
#include "fetch/http_fetch.h"
#include "pages/demo_sites.h"
#include "pages/remaining_site.h"
#include "remaining/remaining_source.h"
#include "support/local_server.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

// Stands in for the window: records every hand-over in order.
class Collector : public QObject, public RemainingReceiver {
 public:
  struct Call {
    bool failure;
    RemainingPageReport report;
  };
  std::vector<Call> calls;

  void pageFailed(const RemainingPageReport& report) override { calls.push_back({true, report}); }
  void pageEnded(const RemainingPageReport& report) override { calls.push_back({false, report}); }

  RemainingQueryProgress progress(unsigned queryId) const {
    RemainingQueryProgress progress(queryId);
    for (const Call& c : calls)
      if (!c.failure) progress.add(c.report);
    return progress;
  }
  const RemainingPageReport* report(unsigned queryId, int page) const {
    for (const Call& c : calls)
      if (!c.failure && c.report.queryId == queryId && c.report.page == page) return &c.report;
    return nullptr;
  }
};

// A route's train on a result page: the route's first letter in capitals,
// the page and the row (one digit), as in "L31".
std::string trainOf(const std::string& route, int page, int row) {
  return std::string(1, static_cast<char>(route[0] - 'a' + 'A')) + std::to_string(page) + std::to_string(row);
}

// Result pages per route: trainOf(route, page, row) trains, some pages slow or failing.
struct Route {
  int pages = 1;
  int rowsPerPage = 3;
  int slowMs = 0;  // for pages after the first
  int failPage = 0;
  size_t padding = 0;        // bytes of filler after the rows
  bool holdFurther = false;  // pages after the first never answer
  int heldPage = 0;          // answers only once the test releases it
};

class RemainingQuery : public ::testing::Test {
 protected:
  void SetUp() override { test::ensureApp(); }

  void serve(std::map<std::string, Route> routes) {
    routes_ = std::move(routes);
    site_.server().Get(R"(/(\w+)\.html)", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      {
        std::lock_guard<std::mutex> lock(mutex_);
        targets_.push_back(req.target);
      }
      const Route& route = routes_.at(name);
      const std::string pageText = req.get_param_value("page");
      const int page = pageText.empty() ? 1 : std::stoi(pageText);
      const InFlight counted(*this);
      while (((page > 1 && route.holdFurther) || page == route.heldPage) && !released_)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (page > 1 && route.slowMs) std::this_thread::sleep_for(std::chrono::milliseconds(route.slowMs));
      if (page == route.failPage) {
        res.status = 500;
        return;
      }
      std::vector<demo::RemainingRow> rows;
      for (int i = 1; i <= route.rowsPerPage; ++i) {
        demo::RemainingRow row;
        row.trainNo = trainOf(name, page, i);
        row.seats = {"1", "0", "", "有", "无"};
        rows.push_back(row);
      }
      res.set_content(
          demo::remainingResultPage(name, rows, page, route.pages, "/" + name + ".html?checi=&page=") +
              std::string(route.padding, ' '),
          "text/html; charset=gb2312");
    });
    site_.start();
    // The server starts its thread pool only after it reports running; one
    // answer makes sure that the threads counted before a query include it.
    downloadText(site_.url("/"));
  }

  std::string address(const std::string& route) const {
    return site_.url("/" + route + ".html?date=2011-01-20&checi=&page=");
  }

  unsigned start(const std::string& route) {
    const unsigned id = beginRemainingQuery(*state_);
    startRemainingQuery(
        RemainingQueryJob{site_.host(), state_, id, RemainingTarget::of(&collector_), FetchLimits{}},
        address(route));
    return id;
  }

  bool finish(unsigned queryId) {
    return test::waitUntil([&] { return collector_.progress(queryId).done(); });
  }

  std::vector<std::string> targets() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> sorted = targets_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

  std::multiset<std::string> listedTrains() {
    QMutexLocker lock(&state_->listLock);
    std::multiset<std::string> trains;
    for (const RemainingTicketRow& r : state_->rows) trains.insert(r.trainNo);
    return trains;
  }

  std::vector<std::string> listedTrainsInOrder() {
    QMutexLocker lock(&state_->listLock);
    std::vector<std::string> trains;
    for (const RemainingTicketRow& r : state_->rows) trains.push_back(r.trainNo);
    return trains;
  }

  static std::multiset<std::string> trainsOf(const std::string& route, std::initializer_list<int> pages,
                                             int rows) {
    std::multiset<std::string> trains;
    for (int page : pages)
      for (int i = 1; i <= rows; ++i) trains.insert(trainOf(route, page, i));
    return trains;
  }

  // Counts the requests the site is answering at once.
  struct InFlight {
    explicit InFlight(RemainingQuery& q) : q_(q) {
      const int now = ++q_.inFlight_;
      int seen = q_.maxInFlight_;
      while (now > seen && !q_.maxInFlight_.compare_exchange_weak(seen, now)) {
      }
    }
    ~InFlight() { --q_.inFlight_; }
    RemainingQuery& q_;
  };

  void TearDown() override { released_ = true; }

  static long threadCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator());
  }

  std::map<std::string, Route> routes_;
  std::atomic<int> inFlight_{0};
  std::atomic<int> maxInFlight_{0};
  std::atomic<bool> released_{false};
  std::mutex mutex_;
  std::vector<std::string> targets_;
  RemainingQueryStatePtr state_ = std::make_shared<RemainingQueryState>(std::make_shared<SharedState>());
  Collector collector_;
  test::LocalServer site_;  // stopped first
};

TEST_F(RemainingQuery, FirstPageStartsOneWorkerPerFurtherPage) {
  serve({{"busy", Route{4, 3}}});
  const unsigned id = start("busy");
  ASSERT_TRUE(finish(id));

  const std::string base = "/busy.html?date=2011-01-20&checi=&page=";
  EXPECT_EQ(targets(), (std::vector<std::string>{base, base + "2", base + "3", base + "4"}));
  EXPECT_EQ(listedTrains(), trainsOf("busy", {1, 2, 3, 4}, 3));
  EXPECT_EQ(state_->pageCount, 4);

  const RemainingPageReport* first = collector_.report(id, 1);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->first);
  EXPECT_EQ(first->pageCount, 4);
  EXPECT_EQ(first->furtherPages, 3);
  for (int page = 1; page <= 4; ++page) {
    ASSERT_TRUE(collector_.report(id, page)) << page;
    EXPECT_EQ(collector_.report(id, page)->rows, 3);
    EXPECT_FALSE(collector_.report(id, page)->failed);
  }
  EXPECT_EQ(collector_.calls.size(), 4u);
}

// Page 2 answers last, after pages 3 and 4 have been listed: the rows still
// read page 1, 2, 3, 4, each page's rows in their own order.
TEST_F(RemainingQuery, RowsFollowTheSitesPageOrderWhateverOrderPagesArriveIn) {
  Route late{4, 2};
  late.heldPage = 2;
  serve({{"late", late}});
  const unsigned id = start("late");
  ASSERT_TRUE(test::waitUntil([&] { return collector_.report(id, 3) && collector_.report(id, 4); }));
  EXPECT_EQ(listedTrainsInOrder(), (std::vector<std::string>{"L11", "L12", "L31", "L32", "L41", "L42"}));
  released_ = true;
  ASSERT_TRUE(finish(id));
  EXPECT_EQ(listedTrainsInOrder(),
            (std::vector<std::string>{"L11", "L12", "L21", "L22", "L31", "L32", "L41", "L42"}));
}

// The rows of a query in page order for any order of arrival, also page 1
// last; a new query starts from an empty list.
TEST(RemainingQueryRows, KeepThePageOrder) {
  const struct {
    std::vector<int> arrivals;  // the page of each row as it comes in
  } cases[] = {{{1, 1, 2, 2, 3}}, {{3, 3, 1, 2, 1}}, {{2, 3, 1}}, {{4, 2, 2, 4, 1, 3}}, {{1}}};
  RemainingQueryState state(std::make_shared<SharedState>());
  for (const auto& c : cases) {
    beginRemainingQuery(state);
    std::map<int, int> rowOfPage;
    for (int page : c.arrivals) {
      RemainingTicketRow row;
      row.trainNo = std::to_string(page) + "-" + std::to_string(++rowOfPage[page]);
      QMutexLocker lock(&state.listLock);
      state.addRow(page, row);
    }
    std::vector<std::string> expected;
    for (const auto& [page, count] : rowOfPage)
      for (int i = 1; i <= count; ++i) expected.push_back(std::to_string(page) + "-" + std::to_string(i));
    std::vector<std::string> listed;
    for (const RemainingTicketRow& r : state.rows) listed.push_back(r.trainNo);
    EXPECT_EQ(listed, expected) << ::testing::PrintToString(c.arrivals);
  }
}

TEST_F(RemainingQuery, PageWithoutRowsOrPagerStartsNoMoreWorkers) {
  serve({{"quiet", Route{1, 0}}});
  const unsigned id = start("quiet");
  ASSERT_TRUE(finish(id));
  ASSERT_EQ(collector_.calls.size(), 1u);
  EXPECT_EQ(collector_.calls[0].report.pageCount, -1);
  EXPECT_EQ(collector_.calls[0].report.rows, 0);
  EXPECT_EQ(targets().size(), 1u);
}

TEST_F(RemainingQuery, NewQueryNeverShowsRowsOfTheOldOne) {
  serve({{"old", Route{3, 3, 500}}, {"fresh", Route{2, 2}}});
  const unsigned oldId = start("old");
  // The old query's first page is in and its further pages are still on their way.
  ASSERT_TRUE(test::waitUntil([&] { return collector_.report(oldId, 1) != nullptr; }));
  EXPECT_EQ(listedTrains(), trainsOf("old", {1}, 3));
  const unsigned freshId = start("fresh");
  ASSERT_TRUE(finish(freshId));
  ASSERT_TRUE(finish(oldId));

  EXPECT_EQ(listedTrains(), trainsOf("fresh", {1, 2}, 2));
  EXPECT_EQ(collector_.report(oldId, 2)->rows, 0);
  EXPECT_EQ(collector_.report(oldId, 3)->rows, 0);
}

TEST_F(RemainingQuery, FailingPageReportsAndStillRefreshes) {
  serve({{"broken", Route{3, 2, 0, 2}}});
  const unsigned id = start("broken");
  ASSERT_TRUE(finish(id));

  EXPECT_EQ(listedTrains(), trainsOf("broken", {1, 3}, 2));
  const RemainingQueryProgress progress = collector_.progress(id);
  ASSERT_EQ(progress.failures().size(), 1u);
  EXPECT_EQ(progress.failures()[0].page, 2);
  EXPECT_FALSE(progress.failures()[0].error.empty());
  // The failure comes first, then the page's refresh (other pages may report between them).
  const auto isFailure = [](const Collector::Call& c) { return c.failure; };
  const auto isPage2Refresh = [](const Collector::Call& c) { return !c.failure && c.report.page == 2; };
  const auto failure = std::find_if(collector_.calls.begin(), collector_.calls.end(), isFailure);
  const auto refresh = std::find_if(collector_.calls.begin(), collector_.calls.end(), isPage2Refresh);
  ASSERT_NE(refresh, collector_.calls.end());
  EXPECT_LT(failure, refresh);
  EXPECT_EQ(failure->report.page, 2);
  EXPECT_TRUE(refresh->report.failed);
}

TEST_F(RemainingQuery, FailingFirstPageStartsNoFurtherWorkers) {
  serve({{"down", Route{3, 2, 0, 1}}});
  const unsigned id = start("down");
  ASSERT_TRUE(finish(id));
  ASSERT_EQ(collector_.calls.size(), 2u);
  EXPECT_TRUE(collector_.calls[0].failure);
  EXPECT_EQ(collector_.calls[1].report.furtherPages, 0);
  EXPECT_TRUE(collector_.progress(id).failed());
  EXPECT_EQ(targets().size(), 1u);
  EXPECT_TRUE(listedTrains().empty());
}

// A site answering pages far past what it can plausibly send: the first page
// ends as too large as soon as its size is known, and none of its 99 pages
// is asked for after it.
TEST_F(RemainingQuery, APageLargerThanTheSiteSendsFailsAsTooLarge) {
  Route huge;
  huge.pages = 99;
  huge.padding = 30u << 20;
  serve({{"huge", huge}});
  const unsigned id = start("huge");
  ASSERT_TRUE(finish(id));
  const RemainingQueryProgress progress = collector_.progress(id);
  ASSERT_TRUE(progress.failed());
  const RemainingPageReport& failed = progress.failures().front();
  EXPECT_EQ(failed.failure.kind, FetchFailureKind::TooLarge) << failed.error;
  EXPECT_NE(failed.error.find(std::to_string(kDefaultMaxPageBytes)), std::string::npos) << failed.error;
  EXPECT_EQ(targets().size(), 1u);
  EXPECT_TRUE(listedTrains().empty());
}

// A pager of 99 pages with large bodies: the same rows as ever, but never
// more than six pages on their way at once, and nothing left running after.
TEST_F(RemainingQuery, FetchesAtMostSixPagesAtOnce) {
  serve({{"huge", Route{99, 2, 50, 0, 256 * 1024}}});
  const long threadsBefore = threadCount();
  const unsigned id = start("huge");
  ASSERT_TRUE(finish(id));

  std::vector<int> all(99);
  std::iota(all.begin(), all.end(), 1);
  std::multiset<std::string> expected;
  for (int page : all) expected.merge(trainsOf("huge", {page}, 2));
  EXPECT_EQ(listedTrains(), expected);
  EXPECT_EQ(collector_.report(id, 1)->furtherPages, 98);
  EXPECT_LE(maxInFlight_, kRemainingPagesAtOnce);
  EXPECT_GT(maxInFlight_, 1);  // still in parallel
  EXPECT_FALSE(collector_.progress(id).failed());
  EXPECT_TRUE(test::waitUntil([&] { return threadCount() <= threadsBefore; }));
}

// A newer query aborts the transfers of the older one at once: its pages
// report in although the site never answers them and the limits are long.
TEST_F(RemainingQuery, NewerQueryAbortsTheOlderOnesTransfers) {
  Route stuck{20, 2};
  stuck.holdFurther = true;
  serve({{"stuck", stuck}, {"fresh", Route{2, 2}}});
  const long threadsBefore = threadCount();
  const unsigned oldId = start("stuck");
  ASSERT_TRUE(test::waitUntil([&] { return inFlight_ == kRemainingPagesAtOnce; }));
  const unsigned freshId = start("fresh");
  ASSERT_TRUE(finish(freshId));
  ASSERT_TRUE(finish(oldId));

  EXPECT_EQ(listedTrains(), trainsOf("fresh", {1, 2}, 2));
  const RemainingQueryProgress old = collector_.progress(oldId);
  EXPECT_EQ(old.failures().size(), 19u);
  EXPECT_NE(old.failures()[0].error.find("cancelled"), std::string::npos);
  EXPECT_FALSE(collector_.progress(freshId).failed());
  EXPECT_TRUE(test::waitUntil([&] { return threadCount() <= threadsBefore; }));
}

// The stand-in site end to end: a busy route spread over several pages, and
// the train filter of the site.
TEST_F(RemainingQuery, DemoSiteRoutes) {
  demo::registerRemainingSite(site_.server(), demo::DemoOptions{0, ""});
  site_.start();
  const auto query = [&](const char* train) {
    const unsigned id = beginRemainingQuery(*state_);
    const std::string url =
        buildRemainingUrl(site_.host(), utf8ToGbk("北京"), utf8ToGbk("上海"), "2011-01-20", train);
    startRemainingQuery(
        RemainingQueryJob{site_.host(), state_, id, RemainingTarget::of(&collector_), FetchLimits{}}, url);
    return id;
  };

  const unsigned busy = query("");
  ASSERT_TRUE(finish(busy));
  const RemainingPageReport* first = collector_.report(busy, 1);
  ASSERT_TRUE(first);
  EXPECT_GE(first->pageCount, 6);
  const std::multiset<std::string> trains = listedTrains();
  EXPECT_GT(trains.size(), 100u);
  EXPECT_EQ(std::set<std::string>(trains.begin(), trains.end()).size(), trains.size());
  EXPECT_EQ(collector_.progress(busy).rows(), static_cast<int>(trains.size()));

  const unsigned one = query("k10");
  ASSERT_TRUE(finish(one));
  EXPECT_EQ(collector_.report(one, 1)->pageCount, -1);
  const std::multiset<std::string> k10 = listedTrains();
  ASSERT_FALSE(k10.empty());
  for (const std::string& t : k10) EXPECT_EQ(t.substr(0, 3), "K10");
}

}  // namespace
}  // namespace corvaly
