// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receiver for running one query to its end without a window: it lives on
// the thread of an event loop and ends that loop once every page has
// reported. The command line and the benchmarks use it.

#include <QEventLoop>
#include <QObject>

#include "remaining/remaining_query.h"

namespace corvaly {

class RemainingQueryCollector : public QObject, public RemainingReceiver {
 public:
  RemainingQueryCollector(unsigned queryId, QEventLoop& loop) : progress_(queryId), loop_(loop) {}

  void pageFailed(const RemainingPageReport&) override {}
  void pageEnded(const RemainingPageReport& report) override {
    if (progress_.add(report) && progress_.done()) loop_.quit();
  }
  const RemainingQueryProgress& progress() const { return progress_; }

 private:
  RemainingQueryProgress progress_;
  QEventLoop& loop_;
};

// Runs the query whose first page is `address` to its end on the calling
// thread's event loop; the state then holds the rows it found. Its pages go
// through `fetch` and are read by `site` (the description in effect unless given).
inline RemainingQueryProgress runRemainingQuery(const std::string& hostName,
                                                const RemainingQueryStatePtr& state,
                                                const std::string& address, const FetchLimits& limits = {},
                                                const PacedFetch& fetch = {},
                                                SiteDescriptionPtr site = chooseSite("remaining").site) {
  const unsigned queryId = beginRemainingQuery(*state);
  QEventLoop loop;
  RemainingQueryCollector collector(queryId, loop);
  const auto workers = std::make_shared<Leaving>();
  startRemainingQuery(RemainingQueryJob{hostName, state, queryId, RemainingTarget::of(&collector, workers),
                                        limits, false, fetch, std::move(site)},
                      address);
  loop.exec();
  // Every worker has handed over; their threads end and are deleted here
  // rather than left running when the command returns.
  finishLeaving(*workers, std::chrono::seconds(5));
  return collector.progress();
}

}  // namespace corvaly
