// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How workers start, end their steps and hand their result to an object on
// the interface thread.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/leaving.h"
#include "core/thread_checked.h"

#ifdef CORVALY_THREAD_CHECKED
#include <sanitizer/tsan_interface.h>
#endif

namespace corvaly {

// Qt's queue runs a queued call after its queueing, but Qt is not built for
// the thread checker, which cannot see that order. In a checked build these
// marks tell it; elsewhere they are nothing.
#ifdef CORVALY_THREAD_CHECKED
inline void markRelease(void* call) { __tsan_release(call); }
inline void markAcquire(void* call) { __tsan_acquire(call); }
#else
inline void markRelease(void*) {}
inline void markAcquire(void*) {}
#endif

// A receiver interface, the object whose life decides whether it is still
// there (a window, or the command line's collector), and the leaving of the
// program it belongs to (none for one that never leaves early).
template <typename Receiver>
struct HandOverTarget {
  QPointer<QObject> object;
  Receiver* receiver = nullptr;
  LeavingPtr leaving;

  template <typename T>
  static HandOverTarget of(T* receiver, LeavingPtr leaving = nullptr) {
    return HandOverTarget{QPointer<QObject>(receiver), receiver, std::move(leaving)};
  }
  bool leavingBegun() const { return leaving && leaving->begun(); }
};

// A call queued from a worker to the interface thread. Its last move is into
// Qt's own slot object, the last thing written before Qt queues it; running
// it, or dropping it unrun, comes after that. Qt frees it on whichever thread
// lets go of it last, so the run marks its end too.
template <typename Fn>
class QueuedCall {
 public:
  explicit QueuedCall(Fn fn) : fn_(std::move(fn)) { markRelease(this); }
  QueuedCall(QueuedCall&& other) noexcept : fn_(std::move(other.fn_)) { markRelease(this); }
  QueuedCall(const QueuedCall&) = delete;
  QueuedCall& operator=(const QueuedCall&) = delete;
  QueuedCall& operator=(QueuedCall&&) = delete;
  ~QueuedCall() { markAcquire(this); }

  void operator()() {
    markAcquire(this);
    fn_();
    markRelease(this);  // the queueing thread may drop the last reference
  }

 private:
  Fn fn_;
};

// Queues fn to run on the interface thread without waiting for it.
template <typename Fn>
void postToInterface(Fn fn) {
  if (QObject* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, QueuedCall<Fn>(std::move(fn)), Qt::QueuedConnection);
}

// Runs fn on the interface thread while the worker waits, but only if the
// target still exists and the program is not leaving. The call is queued on
// the application object, which outlives every worker, and the target is
// checked there, on the thread that destroys it: checking on the worker and
// queuing on the target itself could post to an object destroyed in between.
// Once leaving has begun main no longer runs its event loop but serves such
// calls while it waits for the workers, so none waits for good. The worker
// waits on a lock of its own rather than on a blocking queued call, whose
// ordering lies inside Qt where the thread checker cannot see it.
template <typename Receiver, typename Fn>
void handOver(const HandOverTarget<Receiver>& target, Fn&& fn) {
  if (!QCoreApplication::instance() || target.object.isNull() || target.leavingBegun()) return;
  struct Turn {
    std::mutex lock;
    std::condition_variable over;
    bool done = false;
  };
  const auto turn = std::make_shared<Turn>();
  // Ends the wait once the call is gone, run or dropped with the application's
  // queue: the deleter runs when the last copy of the call is destroyed.
  std::shared_ptr<void> release(nullptr, [turn](void*) {
    const std::lock_guard<std::mutex> hold(turn->lock);
    turn->done = true;
    turn->over.notify_one();
  });
  auto call = [&target, &fn, release = std::move(release)] {
    if (target.object && !target.leavingBegun()) fn();
  };
  postToInterface(std::move(call));
  std::unique_lock<std::mutex> hold(turn->lock);
  turn->over.wait(hold, [&turn] { return turn->done; });
}

// Starts a worker that deletes itself when it ends, counted by leaving (when
// given) while it runs. Its deletion is queued on the interface thread's
// loop, since the thread that created it (possibly another worker) runs none.
// Its thread marks its end before the queued call that defers the deletion
// is posted, and that call takes the mark: what the thread did last (leaving's
// count among it) then comes before the destruction also for the thread
// checker, which cannot see the order of Qt's queue.
inline void startSelfDeleting(QThread* worker, Leaving* leaving) {
  worker->moveToThread(QCoreApplication::instance()->thread());
  if (leaving) leaving->track(*worker);
  QObject::connect(worker, &QThread::finished, worker, [worker] { markRelease(worker); }, Qt::DirectConnection);
  QObject::connect(worker, &QThread::finished, worker, [worker] {
    markAcquire(worker);
    worker->deleteLater();
  });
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
