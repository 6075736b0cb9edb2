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

ResaleWorker::ResaleWorker(const ResaleSource& source, SpJob job, std::string url)
    : source_(source), job_(std::move(job)), url_(std::move(url)) {}

void ResaleWorker::run() {
  const BusyRelease release(job_.collection->busyFlag(source_.id));
  SpReport report;
  report.source = source_.id;
  report.failed = !runWorkerSteps(report.error, [&] {
    const std::string page = fetchResalePage(source_, url_, job_.settings, cancelOnLeaving(job_.target.leaving));
    const SpFieldContext context{job_.clock, job_.settings.resaleHostHuochepiao};
    readResalePage(*job_.collection, source_, page, context, report.admitted);
  });
  SpReceiver* receiver = job_.target.receiver;
  handOver(job_.target, [&] { receiver->updateInfo_SP(report); });
}

TMyThread_SP_58::TMyThread_SP_58(const SpJob& job, std::string url)
    : ResaleWorker(resaleSource(SpSource::S58), job, std::move(url)) {}

void TMyThread_SP_58::launch(const SpJob& job, std::string url) {
  startSelfDeleting(new TMyThread_SP_58(job, std::move(url)), job.target.leaving.get());
}

TMyThread_SP_huoche::TMyThread_SP_huoche(const SpJob& job, std::string url)
    : ResaleWorker(resaleSource(SpSource::Huoche), job, std::move(url)) {}

void TMyThread_SP_huoche::launch(const SpJob& job, std::string url) {
  startSelfDeleting(new TMyThread_SP_huoche(job, std::move(url)), job.target.leaving.get());
}

TMyThread_SP_huochepiao::TMyThread_SP_huochepiao(const SpJob& job, std::string url)
    : ResaleWorker(resaleSource(SpSource::Huochepiao), job, std::move(url)) {}

void TMyThread_SP_huochepiao::launch(const SpJob& job, std::string url) {
  startSelfDeleting(new TMyThread_SP_huochepiao(job, std::move(url)), job.target.leaving.get());
}

void launchResaleWorker(SpSource source, const SpJob& job, std::string url) {
  switch (source) {
    case SpSource::S58: return TMyThread_SP_58::launch(job, std::move(url));
    case SpSource::Huoche: return TMyThread_SP_huoche::launch(job, std::move(url));
    case SpSource::Huochepiao: return TMyThread_SP_huochepiao::launch(job, std::move(url));
  }
}

}  // namespace corvaly
