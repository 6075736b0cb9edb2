// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler's fetches count their requests themselves: from the worker
// thread they run on, and without harm once the scheduler is gone.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "fetch/fetch_scheduler.h"
#include "support/local_server.h"
#include "support/qt_wait.h"

namespace corvaly {
namespace {

TEST(PacedFetch, CountsFromItsWorkerUntilTheSchedulerIsGone) {
  test::ensureApp();
  test::LocalServer site;
  site.server().Get("/refused", [](const httplib::Request&, httplib::Response& res) { res.status = 429; });
  site.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("page", "text/plain");
  });
  site.start();
  const Clock clock(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
  auto scheduler = std::make_unique<FetchScheduler>(20, std::nullopt, clock);
  const PacedFetch fetch = scheduler->fetchAtOnce();
  const auto onWorker = [&](const std::string& path) {
    std::thread([&] {
      try {
        fetch.get(site.url(path), site.host(), {});
      } catch (const FetchError&) {
      }
    }).join();
  };

  onWorker("/refused");
  ASSERT_TRUE(test::waitUntil([&] { return !scheduler->coolDowns().empty(); }));
  EXPECT_EQ(scheduler->coolDowns().front().first, site.host());
  EXPECT_EQ(scheduler->coolDowns().front().second.status, 429);
  onWorker("/page");  // a page that came ends the cool-down
  ASSERT_TRUE(test::waitUntil([&] { return scheduler->coolDowns().empty(); }));

  // Counts told after the scheduler went, or queued when it went, reach nothing.
  onWorker("/refused");
  scheduler.reset();
  onWorker("/refused");
  EXPECT_EQ(fetch.get(site.url("/page"), site.host(), {}), "page");
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace corvaly
