#include "update/release_download_worker.h"

#include <QCoreApplication>

#include "core/hand_over.h"

namespace corvaly {

ReleaseDownload::ReleaseDownload(std::string address, QPointer<QObject> window, QString updateFileName,
                                 StreamLimits limits, LeavingPtr leaving)
    : address_(std::move(address)),
      window_(std::move(window)),
      updateFileName_(std::move(updateFileName)),
      limits_(limits),
      leaving_(std::move(leaving)) {}

void ReleaseDownload::launch() { startSelfDeleting(this, leaving_.get()); }

void ReleaseDownload::run() {
  std::string ignored;
  const bool saved = runWorkerSteps(ignored, [&] {
    saveRelease(
        address_, updateFileName_, limits_, [&](int percent) { post(WM_UPDATE_PROGRESS, percent); },
        cancelOnLeaving(leaving_));
  });
  if (!saved && !(leaving_ && leaving_->begun())) post(WM_UPDATE_FAILED, 1);
}

void ReleaseDownload::post(QEvent::Type type, long lParam) const {
  // Queued on the application object, like every message, and delivered
  // there only if the window still exists, on the thread that destroys it.
  postToInterface([window = window_, type, lParam] {
    if (!window) return;
    UpdateMessage message(type, lParam);
    QCoreApplication::sendEvent(window, &message);
  });
}

}  // namespace corvaly
