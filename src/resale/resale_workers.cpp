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

ResaleWorker::ResaleWorker(const ResaleSource& source, ResaleJob job, std::string url)
    : source_(source), job_(std::move(job)), url_(std::move(url)) {}

void ResaleWorker::run() {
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
  handOver(job_.target, [&] { receiver->updateInfo_SP(report); });
}

TMyThread_SP_58::TMyThread_SP_58(const ResaleJob& job, std::string url)
    : ResaleWorker(resaleSource(ResaleBoard::S58), job, std::move(url)) {}

void TMyThread_SP_58::launch(const ResaleJob& job, std::string url) {
  startSelfDeleting(new TMyThread_SP_58(job, std::move(url)), job.target.leaving.get());
}

TMyThread_SP_huoche::TMyThread_SP_huoche(const ResaleJob& job, std::string url)
    : ResaleWorker(resaleSource(ResaleBoard::Huoche), job, std::move(url)) {}

void TMyThread_SP_huoche::launch(const ResaleJob& job, std::string url) {
  startSelfDeleting(new TMyThread_SP_huoche(job, std::move(url)), job.target.leaving.get());
}

TMyThread_SP_huochepiao::TMyThread_SP_huochepiao(const ResaleJob& job, std::string url)
    : ResaleWorker(resaleSource(ResaleBoard::Huochepiao), job, std::move(url)) {}

void TMyThread_SP_huochepiao::launch(const ResaleJob& job, std::string url) {
  startSelfDeleting(new TMyThread_SP_huochepiao(job, std::move(url)), job.target.leaving.get());
}

void launchResaleWorker(ResaleBoard source, const ResaleJob& job, std::string url) {
  switch (source) {
    case ResaleBoard::S58:
      return TMyThread_SP_58::launch(job, std::move(url));
    case ResaleBoard::Huoche:
      return TMyThread_SP_huoche::launch(job, std::move(url));
    case ResaleBoard::Huochepiao:
      return TMyThread_SP_huochepiao::launch(job, std::move(url));
  }
}

}  // namespace corvaly
