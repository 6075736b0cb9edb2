// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_workers.h"

#include "fetch/fetch_steps.h"
#include "fetch/row_walk.h"

namespace corvaly {

namespace {

// Clears a busy flag when the run is left, by whatever path.
class BusyRelease {
 public:
  explicit BusyRelease(std::atomic<bool>& flag) : flag_(flag) {}
  ~BusyRelease() { flag_.store(false); }
  BusyRelease(const BusyRelease&) = delete;
  BusyRelease& operator=(const BusyRelease&) = delete;

 private:
  std::atomic<bool>& flag_;
};

}  // namespace

ResaleBoardWorker::ResaleBoardWorker(const ResaleSource& source, ResaleJob job, std::string url,
                                     PacedFetch fetch)
    : source_(source), job_(std::move(job)), url_(std::move(url)), fetch_(std::move(fetch)) {}

void ResaleBoardWorker::launch(const ResaleSource& source, const ResaleJob& job, std::string url,
                               PacedFetch fetch) {
  startSelfDeleting(new ResaleBoardWorker(source, job, std::move(url), std::move(fetch)),
                    job.target.leaving.get());
}

void ResaleBoardWorker::run() {
  const BusyRelease release(job_.collection->busyFlag(source_.id));
  ResaleReport report;
  report.source = source_.id;
  report.failed = !runFetchSteps(report.failure, report.error, [&] {
    const std::string page =
        fetchResalePage(source_, url_, job_.settings, cancelOnLeaving(job_.target.leaving), fetch_);
    // The fallback address is no result page: a board that cannot search
    // with what it was given reads it and finds nothing.
    if (url_ != job_.settings.fallbackAddress) requireResultPage(page, source_.rowMark, source_.resultFrame);
    readResalePage(*job_.collection, source_, page, ResaleFieldContext{job_.clock, job_.settings},
                   report.rows);
  });
  job_.collection->recordBoardPass(source_.id, report.failed ? std::optional(report.failure) : std::nullopt,
                                   job_.clock.now());
  ResaleReceiver* receiver = job_.target.receiver;
  handOver(job_.target, [&] { receiver->receiveReport(report); });
}

}  // namespace corvaly
