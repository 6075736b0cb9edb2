// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The resale worker, one run for all three boards. A worker fetches its
// board's result page, offers every row to the admission rule, hands over to
// a receiver on the interface thread (the resale view, or the command line's
// collector) and, as its very last action, clears its board's busy flag.

#include <QThread>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/hand_over.h"
#include "core/settings.h"
#include "fetch/fetch_failure.h"
#include "fetch/fetch_scheduler.h"
#include "resale/resale_collection.h"
#include "resale/resale_sources.h"

namespace corvaly {

// What a worker tells its receiver when it ends.
struct ResaleReport {
  ResaleBoard source = ResaleBoard::S58;
  bool failed = false;   // the fetch failed, the page was not recognised or a date could not be read
  FetchFailure failure;  // its kind, when failed
  std::string error;     // why (UTF-8), for the command line
  ResalePageTally rows;  // posts it took into the collection, rows it dropped
};

// Implemented by an object living on the interface thread; the call runs
// there while the worker waits. Every worker makes exactly one such call,
// failed or not, unless its receiver is gone. The receiver redraws with
// ResaleCollection::redraw.
class ResaleReceiver {
 public:
  virtual void receiveReport(const ResaleReport& report) = 0;

 protected:
  ~ResaleReceiver() = default;
};

using ResaleTarget = HandOverTarget<ResaleReceiver>;

// What every worker of a collection shares.
struct ResaleJob {
  std::shared_ptr<ResaleCollection> collection;
  Settings settings;
  Clock clock;
  ResaleTarget target;
  // Paces the boards' fetches with every other automatic fetch; none: each
  // pass fetches at once.
  FetchScheduler* scheduler = nullptr;
};

// One board's worker: fetch, admit, hand over, clear the board's busy flag.
// The caller has set that flag; the worker clears it as its very last action.
// Deletes itself when finished.
class ResaleBoardWorker final : public QThread {
 public:
  // The page goes through `fetch`: the one of the board's turn when paced.
  static void launch(const ResaleSource& source, const ResaleJob& job, std::string url,
                     PacedFetch fetch = {});

 private:
  ResaleBoardWorker(const ResaleSource& source, ResaleJob job, std::string url, PacedFetch fetch);
  void run() override;

  ResaleSource source_;  // a copy: it holds the description its page is read by
  ResaleJob job_;
  std::string url_;
  PacedFetch fetch_;
};

}  // namespace corvaly
