#include "update/release_download_worker.h"

#include <QCoreApplication>

#include "core/hand_over.h"

namespace corvaly {

ReleaseDownloadWorker::ReleaseDownloadWorker(std::string address, QPointer<QObject> window,
                                             QString updateFileName, StreamLimits limits, LeavingPtr leaving)
    : address_(std::move(address)),
      window_(std::move(window)),
      updateFileName_(std::move(updateFileName)),
      limits_(limits),
      leaving_(std::move(leaving)) {}

void ReleaseDownloadWorker::launch() { startSelfDeleting(this, leaving_.get()); }

void ReleaseDownloadWorker::run() {
  std::string ignored;
  const bool saved = runWorkerSteps(ignored, [&] {
    saveRelease(
        address_, updateFileName_, limits_,
        [&](int percent) { post(ReleaseDownloadEvent::kProgress, percent); }, cancelOnLeaving(leaving_));
  });
  if (!saved && !(leaving_ && leaving_->begun())) post(ReleaseDownloadEvent::kFailed, 1);
}

void ReleaseDownloadWorker::post(QEvent::Type type, long value) const {
  // Queued on the application object, like every message, and delivered
  // there only if the window still exists, on the thread that destroys it.
  postToInterface([window = window_, type, value] {
    if (!window) return;
    ReleaseDownloadEvent event(type, value);
    QCoreApplication::sendEvent(window, &event);
  });
}

}  // namespace corvaly
