// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/leaving.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>

namespace corvaly {

void Leaving::track(QThread& worker) {
  running_.fetch_add(1);
  // Direct: emitted on the worker's own thread as its last act, also when
  // no event loop runs any more.
  QObject::connect(
      &worker, &QThread::finished, &worker, [this] { running_.fetch_sub(1); }, Qt::DirectConnection);
}

FetchCancel cancelOnLeaving(LeavingPtr leaving, FetchCancel also) {
  return [leaving = std::move(leaving), also = std::move(also)] {
    return (leaving && leaving->begun()) || (also && also());
  };
}

bool finishLeaving(Leaving& leaving, std::chrono::milliseconds limit) {
  leaving.begin();
  const QDeadlineTimer deadline(limit);
  for (;;) {
    QCoreApplication::processEvents();
    if (leaving.running() == 0 || deadline.hasExpired()) break;
    QThread::msleep(5);
  }
  // The finished workers' own deletions, queued as they ended.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return leaving.running() == 0;
}

}  // namespace corvaly
