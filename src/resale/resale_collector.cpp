// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_collector.h"

#include <QEventLoop>

namespace corvaly {

namespace {

class ResaleCollector : public QObject, public ResaleReceiver, public ResaleControlHost {
 public:
  ResaleCollector(ResaleQuery query, int passes) : query_(std::move(query)), passes_(passes) {}

  void attach(const ResaleCollectionControl& control) { control_ = &control; }

  ResaleQuery currentQuery() const override { return query_; }
  // Keep going until the last pass.
  bool keepCollecting() const override { return control_->passes() < passes_; }
  void controlStateChanged(const ResaleControlState&) override { quitWhenDone(); }
  void receiveReport(const ResaleReport& report) override {
    reports_.push_back(report);
    quitWhenDone();
  }

  std::vector<ResaleReport> wait() {
    // Checked first, since quit() before exec() has no effect and the loop would then wait for a
    // call that has already come.
    if (!done()) loop_.exec();
    return reports_;
  }

 private:
  // A stopped timer alone is not enough: after the last pass a board may still wait for its turn,
  // or a worker may still owe its report.
  bool done() const {
    return !control_->state().timerOn && control_->turnsWaiting() == 0 &&
           static_cast<int>(reports_.size()) == control_->workersStarted();
  }
  void quitWhenDone() {
    if (done()) loop_.quit();
  }

  ResaleQuery query_;
  int passes_;
  const ResaleCollectionControl* control_ = nullptr;
  std::vector<ResaleReport> reports_;
  QEventLoop loop_;
};

}  // namespace

ResaleRun runResalePasses(ResaleJob job, const ResaleQuery& query, int passes, int intervalMs) {
  // Declared before the control, which keeps a reference to it, so that it is destroyed after the
  // control.
  ResaleCollector collector(query, passes);
  const auto workers = std::make_shared<Leaving>();
  job.target = ResaleTarget::of(&collector, workers);
  ResaleCollectionControl control(job, collector, intervalMs);
  // keepCollecting() reads control_ during a start, so it must be set before startOrStop().
  collector.attach(control);
  ResaleRun run;
  run.refused = control.startOrStop();
  if (!run.refused) run.reports = collector.wait();
  // Every worker has handed over; their threads end and are deleted here
  // rather than left running when the command returns.
  finishLeaving(*workers, std::chrono::seconds(5));
  return run;
}

}  // namespace corvaly
