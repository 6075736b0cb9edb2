#pragma once
// How a worker hands its result to an object on the interface thread: a
// blocking queued call, skipped when the target is gone. Qt runs the call
// only while the target lives and releases the waiting worker if the target
// is destroyed first, so a closed window is never touched.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <utility>

namespace corvaly {

template <typename Fn>
void handOver(const QPointer<QObject>& target, Fn&& fn) {
  QObject* object = target.data();
  if (!object) return;
  QMetaObject::invokeMethod(object, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
}

}  // namespace corvaly
