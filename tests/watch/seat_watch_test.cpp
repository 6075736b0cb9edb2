// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/seat_watch.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/gbk.h"
#include "remaining/remaining_filter.h"
#include "support/local_server.h"
#include "support/qt_wait.h"
#include "support/remaining_test_site.h"

namespace corvaly {
namespace {

// Runs single passes of a seat watch against a local HTTP server, or against a host where nothing
// listens, and checks what the watch reports and when it plans the next pass. Rows and jobs are
// built to match: the job asks for seat class 2, which is the place in a row's seat array that the
// row builder fills from its argument. Signals are gathered into a struct that the tests read once
// a wait has seen the pass end, the request arrive or the watch settle. Connections are made
// before the watch starts, so no signal is missed.
demo::RemainingRow trainRow(const std::string& trainNo, const std::string& hardSleeper) {
  return {"08:30", "12:40", "北京",  "上海",     trainNo,      "空调快速",
          "北京",  "上海",  "bj-sh", "1463公里", "10小时10分", {"12", "0", hardSleeper, "", "有"}};
}

struct Passes {
  // One entry per hitsFound signal, so its indexes need not line up with those of outcomes and
  // errors.
  std::vector<std::vector<SeatHit>> hits;
  // Grows in step with errors: outcomes[i] and errors[i] come from the same passEnded signal.
  std::vector<bool> outcomes;
  std::vector<QString> errors;
};

SeatWatchJob jobFor(const std::string& host, const std::string& address) {
  SeatWatchJob job;
  job.hostName = host;
  job.address = address;
  job.date = "2011-01-20";
  job.limits.connectTimeoutSeconds = 2;
  job.shared = std::make_shared<SharedState>();
  job.scope = {{}, {2}, {}, std::string(kInitialClassFilter)};
  // The next-pass checks derive from this: 60 s after a good pass, 120 s after a first failure.
  job.intervalSeconds = 60;
  return job;
}

// The lambdas keep a reference to `passes`, so it has to stay alive for as long as the watcher can
// emit.
void record(SeatWatch& watcher, Passes& passes) {
  QObject::connect(&watcher, &SeatWatch::hitsFound,
                   [&](const std::vector<SeatHit>& h) { passes.hits.push_back(h); });
  QObject::connect(&watcher, &SeatWatch::passEnded, [&](bool ok, const QString& error) {
    passes.outcomes.push_back(ok);
    passes.errors.push_back(error);
  });
}

// A watch of the tests' route on `host`, its passes recorded, run until its
// first pass has ended.
std::unique_ptr<SeatWatch> watchFirstPass(const std::string& host, const Clock& clock, Passes& passes) {
  auto watcher = std::make_unique<SeatWatch>(
      jobFor(host, "http://" + host + "/beijing-shanghai.html?date=2011-01-20&checi=&page="), clock,
      [] { return 0.0; });
  record(*watcher, passes);
  watcher->start();
  // EXPECT, as ASSERT needs a function returning void. A timeout therefore still returns the
  // watcher, and callers check that outcomes is not empty before they index it.
  EXPECT_TRUE(test::waitUntil([&] { return !passes.outcomes.empty(); }));
  return watcher;
}

TEST(SeatWatch, FirstPassRunsAtOnceAndReportsItsHits) {
  test::ensureApp();
  // Both trains are served, but T7 has "--" in the watched class, so K101 with its 5 seats is the
  // one hit expected.
  test::RemainingTestSite site({{"beijing-shanghai", {{{trainRow("K101", "5"), trainRow("T7", "--")}}}}});
  const Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
  SeatWatch watcher(jobFor(site.host(), site.address("beijing-shanghai")), clock, [] { return 0.0; });
  Passes passes;
  record(watcher, passes);
  watcher.start();
  ASSERT_TRUE(test::waitUntil([&] { return !passes.outcomes.empty(); }));
  EXPECT_EQ(passes.outcomes, std::vector<bool>{true});
  ASSERT_EQ(passes.hits.size(), 1u);
  ASSERT_EQ(passes.hits[0].size(), 1u);
  const auto fields = seatHitFields(passes.hits[0][0], "2011-01-20");
  EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"trainNo", "K101"}));
  // The field values are GBK, hence the conversion before comparing with a UTF-8 literal.
  EXPECT_EQ(gbkToUtf8(fields[2].second), "硬卧");
  EXPECT_EQ(fields[3].second, "5");
  EXPECT_EQ(watcher.lastPassEnded(), clock.now());
  // 07:00:00 plus the job's 60 s: 07:01:00.
  EXPECT_EQ(watcher.nextPassAt(), clock.now().addSecs(60));
  EXPECT_EQ(site.served("beijing-shanghai"), 1);
}

TEST(SeatWatch, AFailedPassBacksOffAndSaysWhy) {
  test::ensureApp();
  const Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
  Passes passes;
  const std::unique_ptr<SeatWatch> watcher = watchFirstPass(test::closedHost(), clock, passes);
  ASSERT_FALSE(passes.outcomes.empty());
  EXPECT_EQ(passes.outcomes, std::vector<bool>{false});
  EXPECT_FALSE(passes.errors[0].isEmpty());
  EXPECT_TRUE(passes.hits.empty());
  EXPECT_EQ(watcher->failuresInARow(), 1);
  // One failure doubles the 60 s interval, so the next pass is due at 07:02:00.
  EXPECT_EQ(watcher->nextPassAt(), clock.now().addSecs(120));
}

// A failed pass says its kind first; only a connection that could not be
// made keeps the old wording. A page that is no result page is a failure,
// not a quiet pass.
TEST(SeatWatch, AFailedPassNamesItsKindFirst) {
  test::ensureApp();
  struct Case {
    const char* name;
    int status;         // 0: no server at all
    std::string body;   // the first page
    const char* start;  // of the error; nullptr: the pass succeeds
  };
  // The expected starts end in a space, so more text has to follow the kind. The stray-bytes page
  // mentions 503 but is sent with status 200, and must be reported as unrecognised, not as a
  // refusal. An empty but well-formed result page counts as success.
  const Case cases[] = {
      {"no connection", 0, "", "远程数据源连接失败，稍后再试！ "},
      {"refused", 403, "no", "网站拒绝了请求（状态 403） "},
      {"stray bytes", 200, "\x01\x02<p>503 Service Temporarily Unavailable</p>",
       "页面无法识别，网站可能已改版 "},
      {"no trains", 200, demo::remainingResultPage("t", {}, 1, 1, "/x?page="), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LocalServer site;
    site.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "text/html");
    });
    // Status 0 keeps this closed host and never starts the server.
    std::string host = test::closedHost();
    if (c.status != 0) {
      site.start();
      host = site.host();
    }
    const Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
    Passes passes;
    const std::unique_ptr<SeatWatch> watcher = watchFirstPass(host, clock, passes);
    ASSERT_FALSE(passes.outcomes.empty());
    EXPECT_EQ(passes.outcomes[0], c.start == nullptr);
    if (c.start) {
      EXPECT_TRUE(passes.errors[0].startsWith(QString::fromUtf8(c.start))) << passes.errors[0].toStdString();
    }
    // Each case waits for its watcher to go idle before the watcher, the recorded passes and the
    // server are destroyed at the end of the iteration.
    watcher->stop();
    ASSERT_TRUE(test::waitUntil([&] { return !watcher->busy(); }));
  }
}

TEST(SeatWatch, StoppedMidPassAbortsItAndSettlesWithoutReporting) {
  test::ensureApp();
  test::RemainingTestSite site({{"beijing-shanghai", {{{trainRow("K101", "5")}}, 0, true}}});
  const Clock clock(QDateTime(QDate(2011, 1, 20), QTime(7, 0)));
  SeatWatch watcher(jobFor(site.host(), site.address("beijing-shanghai")), clock, [] { return 0.0; });
  Passes passes;
  record(watcher, passes);
  bool settled = false;
  QObject::connect(&watcher, &SeatWatch::settled, [&] { settled = true; });
  watcher.start();
  // Waits until the request has reached the site, so that stop() interrupts a transfer under way
  // and not a pass yet to begin.
  ASSERT_TRUE(test::waitUntil([&] { return site.targets().size() == 1; }));
  watcher.stop();
  // stop() does not wait for the abort: the watcher stays busy until it emits settled.
  EXPECT_TRUE(watcher.busy());
  // The held page is never released: only the abort ends the transfer.
  ASSERT_TRUE(test::waitUntil([&] { return settled; }));
  site.release("beijing-shanghai");
  EXPECT_FALSE(watcher.busy());
  EXPECT_TRUE(passes.outcomes.empty());
  EXPECT_TRUE(passes.hits.empty());
}

}  // namespace
}  // namespace corvaly
