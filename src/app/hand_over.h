#pragma once
// How workers start, end their steps and hand their result to an object on
// the interface thread.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <exception>
#include <string>
#include <utility>

namespace corvaly {

// Runs fn on the interface thread while the worker waits, but only if the
// target still exists. The call is queued on the application object, which
// outlives every worker, and the target is checked there, on the thread that
// destroys it: checking on the worker and queuing on the target itself could
// post to an object destroyed in between.
template <typename Fn>
void handOver(const QPointer<QObject>& target, Fn&& fn) {
  QObject* app = QCoreApplication::instance();
  if (!app || target.isNull()) return;
  QMetaObject::invokeMethod(
      app, [&target, &fn] {
        if (target) fn();
      },
      Qt::BlockingQueuedConnection);
}

// A receiver interface and the object whose life decides whether it is
// still there (a window, or the command line's collector).
template <typename Receiver>
struct HandOverTarget {
  QPointer<QObject> object;
  Receiver* receiver = nullptr;

  template <typename T>
  static HandOverTarget of(T* receiver) {
    return HandOverTarget{QPointer<QObject>(receiver), receiver};
  }
};

// Starts a worker that deletes itself when it ends. Its deletion is queued on
// the interface thread's loop, since the thread that created it (possibly
// another worker) runs none.
inline void startSelfDeleting(QThread* worker) {
  worker->moveToThread(QCoreApplication::instance()->thread());
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

// Runs a worker's steps. Whatever they throw ends them; the reason is kept
// (for the command line) and the worker goes on to its hand-over. False when
// the steps stopped early.
template <typename Steps>
bool runWorkerSteps(std::string& error, Steps&& steps) {
  try {
    steps();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  return false;
}

}  // namespace corvaly
