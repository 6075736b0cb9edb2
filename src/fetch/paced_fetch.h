// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fetching that the scheduler counts by itself: every request made through a
// PacedFetch is told to its FetchScheduler as it goes and again as it ends
// (a page that came, a refusal, a connection that failed), from whichever
// thread it runs on. So each caller fetches and reads, and none reports its
// requests by hand. The scheduler hands these out: one for the queries the
// user starts, whose requests go at once and count, and one with each turn it
// grants, whose request the grant has counted already.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fetch/fetch_failure.h"
#include "fetch/http_fetch.h"

namespace corvaly {

class FetchScheduler;

// Where a fetch's counts go: its scheduler, while that exists. Shared by the
// scheduler and every fetch it handed out; the counts reach the scheduler
// through its thread's event queue, in the order they were told.
class PaceInbox {
 public:
  explicit PaceInbox(FetchScheduler& scheduler) : scheduler_(&scheduler) {}
  // The scheduler is going: what is told from now on is dropped.
  void close();
  void sent(const std::string& address);
  // dateHeader: the answer's Date header, empty when it had none.
  void answered(const std::string& address, const std::optional<FetchFailure>& failure,
                const std::string& dateHeader = {});

 private:
  template <typename Call>
  void post(Call call);

  std::mutex lock_;
  FetchScheduler* scheduler_;  // null once closed
};

class PacedFetch {
 public:
  // Counted by nothing: for fetching that no scheduler paces.
  PacedFetch() = default;

  // httpGet and downloadText, each request counted.
  std::string get(const std::string& address, const std::string& hostName, const FetchLimits& limits,
                  const FetchCancel& cancelled = {}) const;
  std::string download(const std::string& address, const FetchLimits& limits,
                       const FetchCancel& cancelled = {}) const;

 private:
  friend class FetchScheduler;
  PacedFetch(std::shared_ptr<PaceInbox> inbox, bool granted);

  // The transfer takes where to put the answer's Date header.
  template <typename Transfer>
  std::string counted(const std::string& address, Transfer&& transfer) const;

  std::shared_ptr<PaceInbox> inbox_;
  // Set while the granted turn's one request, counted at the grant, has not
  // gone yet; any further request through the same fetch counts as it goes.
  std::shared_ptr<std::atomic<bool>> grantUnspent_;
};

}  // namespace corvaly
