#include "resale/resale_collector.h"

#include <QEventLoop>

namespace corvaly {

namespace {

class SpCollector : public QObject, public SpReceiver, public SpControlHost {
 public:
  SpCollector(SpQuery query, int passes) : query_(std::move(query)), passes_(passes) {}

  void attach(const SpCollectionControl& control) { control_ = &control; }

  SpQuery spQuery() const override { return query_; }
  // Keep going until the last pass.
  bool isAutoSP() const override { return control_->passes() < passes_; }
  void spStateChanged(const SpControlState&) override { quitWhenDone(); }
  void updateInfo_SP(const SpReport& report) override {
    reports_.push_back(report);
    quitWhenDone();
  }

  std::vector<SpReport> wait() {
    if (!done()) loop_.exec();
    return reports_;
  }

 private:
  bool done() const {
    return !control_->state().timerOn && static_cast<int>(reports_.size()) == control_->workersStarted();
  }
  void quitWhenDone() {
    if (done()) loop_.quit();
  }

  SpQuery query_;
  int passes_;
  const SpCollectionControl* control_ = nullptr;
  std::vector<SpReport> reports_;
  QEventLoop loop_;
};

}  // namespace

SpRun runResalePasses(SpJob job, const SpQuery& query, int passes, int intervalMs) {
  SpCollector collector(query, passes);
  const auto workers = std::make_shared<Leaving>();
  job.target = SpTarget::of(&collector, workers);
  SpCollectionControl control(job, collector, intervalMs);
  collector.attach(control);
  SpRun run;
  run.refused = control.startSP();
  if (!run.refused) run.reports = collector.wait();
  // Every worker has handed over; their threads end and are deleted here
  // rather than left running when the command returns.
  finishLeaving(*workers, std::chrono::seconds(5));
  return run;
}

}  // namespace corvaly
