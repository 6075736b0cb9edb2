// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/release_download_worker.h"

#include <QCoreApplication>

#include "core/hand_over.h"
#include "update/fetched_release.h"

namespace corvaly {

ReleaseDownloadWorker::ReleaseDownloadWorker(ReleaseDownloadJob job, QPointer<QObject> window)
    : job_(std::move(job)), window_(std::move(window)) {}

void ReleaseDownloadWorker::launch() { startSelfDeleting(this, job_.leaving.get()); }

void ReleaseDownloadWorker::run() {
  QString saved;
  long failure = ReleaseDownloadEvent::kNotSaved;
  try {
    saved = saveRelease(
        job_.release.url, job_.folder, job_.fileName, job_.release.sha256, job_.limits,
        [&](int percent) { post(ReleaseDownloadEvent::kProgress, percent); }, cancelOnLeaving(job_.leaving));
  } catch (const ReleaseChecksumMismatch&) {
    failure = ReleaseDownloadEvent::kChecksumMismatch;
  } catch (...) {
    // Every other failure reads the same to the user.
  }
  if (saved.isEmpty()) {
    if (!(job_.leaving && job_.leaving->begun())) post(ReleaseDownloadEvent::kFailed, failure);
    return;
  }
  // Not being able to remember it only means the release is offered again.
  if (!job_.stateFile.isEmpty()) rememberFetchedRelease(job_.stateFile, job_.release, saved);
  post(ReleaseDownloadEvent::kSaved, 0, saved);
}

void ReleaseDownloadWorker::post(QEvent::Type type, long value, const QString& savedFile) const {
  // Queued on the application object, like every message, and delivered
  // there only if the window still exists, on the thread that destroys it.
  postToInterface([window = window_, type, value, savedFile] {
    if (!window) return;
    ReleaseDownloadEvent event(type, value, savedFile);
    QCoreApplication::sendEvent(window, &event);
  });
}

}  // namespace corvaly
