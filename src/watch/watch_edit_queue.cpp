// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_edit_queue.h"

#include "core/clock.h"
#include "core/hand_over.h"

namespace corvaly {

// Runs edits of the watch list on a worker thread and brings each result back to the queue's own
// thread. push starts the worker when none is running, run takes all that is queued as one batch,
// and answered counts the batch off. The mutex guards only queued_ and running_; waiting_ has no
// lock, so push must be called on the queue's own thread.
WatchEditQueue::WatchEditQueue(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

WatchEditQueue::~WatchEditQueue() {
  // What it reports then goes nowhere: the queue's events end with it.
  if (thread_.joinable()) thread_.join();
}

void WatchEditQueue::push(Change change, const QDateTime& now) {
  if (waiting_++ == 0) emit waitingChanged(true);
  const std::lock_guard hold(mutex_);
  queued_.emplace_back(std::move(change), now);
  if (running_) return;
  // A thread that found the queue empty has ended, or is about to.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  thread_ = std::thread(&WatchEditQueue::run, this);
}

void WatchEditQueue::run() {
  for (;;) {
    std::vector<Change> changes;
    QDateTime now;
    {
      const std::lock_guard hold(mutex_);
      if (queued_.empty()) {
        // Cleared under the same lock that found the queue empty, so a push either has its edit
        // taken by this thread or starts another. Nothing after this needs the mutex, so push can
        // join while holding it.
        running_ = false;
        return;
      }
      // The oldest edit's time serves for the whole batch.
      now = queued_.front().second;
      for (auto& [change, asked] : queued_) changes.push_back(std::move(change));
      queued_.clear();
    }
    const Clock clock(now);
    const int edits = static_cast<int>(changes.size());
    try {
      WatchStore::Edited edited = WatchStore(path_, clock).edit([&](std::vector<SavedWatch>& watches) {
        for (const Change& change : changes) change(watches);
      });
      QMetaObject::invokeMethod(this, QueuedCall([this, edited = std::move(edited), edits] {
                                  emit saved(edited);
                                  answered(edits);
                                }),
                                Qt::QueuedConnection);
    } catch (const WatchStoreError& e) {
      QMetaObject::invokeMethod(this, QueuedCall([this, what = QString::fromStdString(e.what()), edits] {
                                  emit failed(what);
                                  answered(edits);
                                }),
                                Qt::QueuedConnection);
    }
  }
}

void WatchEditQueue::answered(int edits) {
  // With one edit being saved and two more pushed, waiting_ goes 3, 2, 0, and only the last step
  // signals.
  waiting_ -= edits;
  if (waiting_ == 0) emit waitingChanged(false);
}

}  // namespace corvaly
