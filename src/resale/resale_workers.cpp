#include "resale/resale_workers.h"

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

ResaleBoardWorker::ResaleBoardWorker(const ResaleSource& source, ResaleJob job, std::string url)
    : source_(source), job_(std::move(job)), url_(std::move(url)) {}

void ResaleBoardWorker::launch(const ResaleSource& source, const ResaleJob& job, std::string url) {
  startSelfDeleting(new ResaleBoardWorker(source, job, std::move(url)), job.target.leaving.get());
}

void ResaleBoardWorker::run() {
  const BusyRelease release(job_.collection->busyFlag(source_.id));
  ResaleReport report;
  report.source = source_.id;
  report.failed = !runWorkerSteps(report.error, [&] {
    const std::string page =
        fetchResalePage(source_, url_, job_.settings, cancelOnLeaving(job_.target.leaving));
    const ResaleFieldContext context{job_.clock, job_.settings.resaleHostHuochepiao};
    readResalePage(*job_.collection, source_, page, context, report.admitted);
  });
  ResaleReceiver* receiver = job_.target.receiver;
  handOver(job_.target, [&] { receiver->receiveReport(report); });
}

}  // namespace corvaly
