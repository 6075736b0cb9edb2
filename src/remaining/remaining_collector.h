#pragma once
// A receiver for running one query to its end without a window: it lives on
// the thread of an event loop and ends that loop once every page has
// reported. The command line and the benchmarks use it.

#include <QEventLoop>
#include <QObject>

#include "remaining/remaining_query.h"

namespace corvaly {

class YpQueryCollector : public QObject, public YpReceiver {
 public:
  YpQueryCollector(unsigned queryId, QEventLoop& loop) : progress_(queryId), loop_(loop) {}

  void fetchFailed_YP(const YpPageReport&) override {}
  void updateInfo_YP(const YpPageReport& report) override {
    if (progress_.add(report) && progress_.done()) loop_.quit();
  }
  const YpQueryProgress& progress() const { return progress_; }

 private:
  YpQueryProgress progress_;
  QEventLoop& loop_;
};

// Runs the query whose first page is `address` to its end on the calling
// thread's event loop: ypList then holds its rows.
inline YpQueryProgress runYpQuery(const std::string& hostName, const YpQueryStatePtr& state, const std::string& address,
                                  const FetchLimits& limits = {}) {
  const unsigned queryId = beginYpQuery(*state);
  QEventLoop loop;
  YpQueryCollector collector(queryId, loop);
  const auto workers = std::make_shared<Leaving>();
  startYpQuery(YpQueryJob{hostName, state, queryId, YpTarget::of(&collector, workers), limits}, address);
  loop.exec();
  // Every worker has handed over; their threads end and are deleted here
  // rather than left running when the command returns.
  finishLeaving(*workers, std::chrono::seconds(5));
  return collector.progress();
}

}  // namespace corvaly
