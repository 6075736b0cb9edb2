// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_writer.h"

#include <QMetaObject>
#include <chrono>
#include <utility>

#include "core/hand_over.h"
#include "history/history_store.h"

namespace corvaly {

namespace {

// Keeps disk work on one thread: callers queue items under a mutex, and run() takes them off one
// at a time and writes each to the SQLite store with the mutex released. By the kind of error, a
// failed write goes back to the front of the queue or is counted as lost. One condition variable
// wakes the writer, the other tells waiting callers that the earlier posts are read or the queue
// is empty. The writer's tallies have no lock, so leave() joins the thread before it reads them.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// A long watch prunes as it goes, this often.
constexpr std::int64_t kPruneEveryMs = 6LL * 3600 * 1000;
// While leaving, a file that could not be written is tried again this soon.
constexpr auto kLeavingRetry = std::chrono::milliseconds(100);

}  // namespace

// Trims after adding: with 40 MiB waiting, a 30 MiB item makes 70, so the oldest go until at most
// 64 remain. The writer reports what was dropped on its next turn.
void HistoryQueue::record(Item item) {
  {
    std::lock_guard lock(mutex_);
    if (off_ || stopping_) return;
    waitingBytes_ += bytesOf(item);
    items_.push_back(std::move(item));
    // The newest is kept, however large.
    while (waitingBytes_ > kMostWaitingBytes && items_.size() > 1) {
      waitingBytes_ -= bytesOf(items_.front());
      dropped_.add(items_.front());
      items_.pop_front();
    }
  }
  wake_.notify_all();
}

std::size_t HistoryQueue::waitingBytes() {
  std::lock_guard lock(mutex_);
  return waitingBytes_;
}

bool HistoryQueue::seenBefore(const std::string& foldedAddress) {
  std::unique_lock lock(mutex_);
  // The result of the wait is ignored: after a second the answer comes from what is known so far,
  // and a post of an earlier run may then count as new.
  state_.wait_for(lock, std::chrono::seconds(1), [this] { return loaded_; });
  return seenPosts_.contains(foldedAddress);
}

void HistoryQueue::remember(const std::string& foldedAddress) {
  std::lock_guard lock(mutex_);
  // Needs no wait for the file's posts: run() inserts those into the same set, so either may come
  // first.
  seenPosts_.insert(foldedAddress);
}

HistoryWriter::HistoryWriter(const QString& path, int keepDays, const QDateTime& now, QObject* parent)
    : QObject(parent) {
  // Local time is read here: the C library's time zone is no thread's to share.
  thread_ = std::thread([this, path, keepDays, now, nowMs = now.toMSecsSinceEpoch()] {
    run(path, keepDays, now, nowMs);
  });
}

// The thread must be joined before the members it uses go; after an earlier leave() this finds
// nothing left to join.
HistoryWriter::~HistoryWriter() { leave(); }

HistoryLeft HistoryWriter::leave() {
  HistoryQueue& q = *queue_;
  if (thread_.joinable()) {
    {
      std::lock_guard lock(q.mutex_);
      // Set under the mutex, so that the writer cannot miss it between testing its condition and
      // going to sleep.
      q.stopping_ = true;
    }
    q.wake_.notify_all();
    thread_.join();
  }
  std::lock_guard lock(q.mutex_);
  giveUp(std::exchange(q.dropped_, {}));
  for (const HistoryQueue::Item& item : q.items_) giveUp(item);
  q.items_.clear();
  q.waitingBytes_ = 0;
  // A second call returns an empty loss but the same lifetime count.
  return {std::exchange(lost_, {}), givenUp_};
}

bool HistoryWriter::flush(int timeoutMs) {
  HistoryQueue& q = *queue_;
  std::unique_lock lock(q.mutex_);
  // An item being written has already left the queue, so an empty queue alone does not mean done.
  return q.state_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&q] { return q.off_ || (q.loaded_ && q.items_.empty() && !q.writing_); });
}

void HistoryWriter::report(const std::string& message) {
  const QString text = QString::fromStdString(message);
  // Posted to this writer, which outlives its thread.
  QMetaObject::invokeMethod(this, QueuedCall([this, text] { emit problem(text); }), Qt::QueuedConnection);
}

void HistoryWriter::report(const std::string& before, const HistoryLoss& loss, const std::string& after) {
  // The loss is captured by value, because run() clears lost_ right after posting the recovery
  // message.
  QMetaObject::invokeMethod(this, QueuedCall([this, before, loss, after] {
                              emit problem(QString::fromStdString(before) + describe(loss) +
                                           QString::fromStdString(after));
                            }),
                            Qt::QueuedConnection);
}

void HistoryWriter::trouble(const std::string& message, const std::string& why) {
  if (!troubled_) report(message);
  troubled_ = true;
  // Updated even when the message is held back, so the later summary carries the latest cause.
  lost_.why = why;
}

// Keeps two tallies: lost_ starts afresh once writing works again, givenUp_ runs on for the
// writer's whole life.
void HistoryWriter::giveUp(const HistoryLoss& loss) {
  lost_.add(loss);
  givenUp_ += loss.count();
}

void HistoryWriter::giveUp(const HistoryQueue::Item& item) {
  HistoryLoss loss;
  loss.add(item);
  giveUp(loss);
}

// Blocks the writer's thread while the file stays locked, retrying every three seconds. False
// means either a lasting failure or that leaving began; run() tells them apart by stopping_.
bool HistoryWriter::openStore(const QString& path, const QDateTime& now) {
  for (;;) {
    HistoryOpening opening = HistoryStore::openForWriting(
        path, now, [&](int percent) { report(HistoryStore::migrationMessage(path, percent)); });
    // A file set aside is news each time; a failure is told once a trouble.
    if (!opening.message.empty() && (opening.store || !troubled_)) report(opening.message);
    if (opening.store) {
      store_ = std::move(opening.store);
      return true;
    }
    troubled_ = true;
    lost_.why = opening.message;
    if (!opening.tryLater) return false;
    std::unique_lock lock(queue_->mutex_);
    // Waiting releases the mutex, so recording goes on. A newly queued item does not cut the wait
    // short, leaving does.
    if (queue_->wake_.wait_for(lock, std::chrono::milliseconds(kRetryMs), [this] { return queue_->stopping_; }))
      return false;
  }
}

void HistoryWriter::run(QString path, int keepDays, QDateTime now, std::int64_t nowMs) {
  HistoryQueue& q = *queue_;
  const std::string file = "history file " + path.toStdString();
  if (!openStore(path, now)) {
    std::lock_guard lock(q.mutex_);
    // Set on failure too, or seenBefore() would wait its full second at each call.
    q.loaded_ = true;
    // Left while the file was locked, what waits is given up by leave();
    // otherwise no history is kept, as the message said.
    if (!q.stopping_) {
      q.off_ = true;
      q.items_.clear();
      q.waitingBytes_ = 0;
      q.dropped_ = {};
    }
    q.state_.notify_all();
    return;
  }
  std::int64_t prunedAt = nowMs;
  try {
    // kDayMs is 64-bit, and so is the product: 90 days make 7,776,000,000 ms, more than an int
    // holds.
    const std::vector<std::string> addresses = store_->postAddresses(prunedAt - keepDays * kDayMs);
    std::lock_guard lock(q.mutex_);
    q.seenPosts_.insert(addresses.begin(), addresses.end());
  } catch (const SqlError& e) {
    report(file + ": the posts seen before cannot be read: " + e.what());
  }
  {
    std::lock_guard lock(q.mutex_);
    q.loaded_ = true;
  }
  // Told before pruning, so that callers of seenBefore() do not wait for that as well.
  q.state_.notify_all();
  try {
    store_->prune(prunedAt - keepDays * kDayMs);
  } catch (const SqlError&) {
    // Locked by another program: the next prune is due in a few hours.
  }

  std::chrono::steady_clock::time_point leaveBy{};
  for (;;) {
    std::unique_lock lock(q.mutex_);
    q.wake_.wait(lock, [&q] { return q.stopping_ || !q.items_.empty(); });
    if (const HistoryLoss dropped = std::exchange(q.dropped_, {}); dropped.count()) {
      if (!droppingTold_)
        report(file + ": more than " + HistoryQueue::kMostWaitingText +
                   " of writes wait for it, the most that is kept: the oldest are dropped, first ",
               dropped, "; how many in all is told once it can be written again");
      // Marking the trouble here makes the next successful write report the total, even if no
      // write has failed.
      droppingTold_ = troubled_ = true;
      giveUp(dropped);
    }
    // The zero time point means not yet set. The deadline runs from when this loop first sees the
    // stop, so a write already under way is not counted in it.
    if (q.stopping_ && leaveBy == std::chrono::steady_clock::time_point())
      leaveBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLeavingMs);
    if (q.items_.empty() || (q.stopping_ && std::chrono::steady_clock::now() > leaveBy)) {
      q.state_.notify_all();
      // What still waits is given up by leave().
      if (q.stopping_) return;
      continue;
    }
    // Measured before the move empties the item, and added back unchanged if the item returns to
    // the queue.
    const std::size_t bytes = bytesOf(q.items_.front());
    HistoryQueue::Item item = std::move(q.items_.front());
    q.items_.pop_front();
    q.waitingBytes_ -= bytes;
    // Set before the mutex is released, so that flush() never takes the emptied queue for finished
    // work.
    q.writing_ = true;
    lock.unlock();

    // The item's own time, not the clock, names a file set aside and decides when pruning is due.
    const std::int64_t at = recordedAt(item);
    // Again retries at once, on a fresh file; WaitAndAgain retries after a pause; both put the
    // item back in front.
    enum { Written, Again, WaitAndAgain, Dropped } outcome = Written;
    try {
      // The store is gone after damage or a read-only error. The code thrown here is among those
      // that keep the item waiting.
      if (!store_ && !openStore(path, QDateTime::fromMSecsSinceEpoch(at)))
        throw SqlError(SQLITE_CANTOPEN, "cannot be opened");
      std::visit(
          [this](const auto& i) {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, SeatPassRecord>)
              store_->writePass(i);
            else if constexpr (std::is_same_v<T, AlertRecord>)
              store_->writeAlert(i);
            else
              store_->writePosts(i);
          },
          item);
      // Must come before the reset below. A trouble in which nothing was lost ends without a
      // message.
      if (troubled_ && lost_.count()) report(file + " can be written again; given up meanwhile: ", lost_, "");
      troubled_ = droppingTold_ = false;
      lost_ = {};
      if (const auto* pass = std::get_if<SeatPassRecord>(&item))
        QMetaObject::invokeMethod(
            this, QueuedCall([this, route = pass->route] { emit passWritten(route); }), Qt::QueuedConnection);
    } catch (const SqlError& e) {
      if (e.damaged()) {
        // Closed before the move, as an open connection would go on using the moved file.
        store_.reset();
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(at);
        const QString aside = HistoryStore::setAside(path, when);
        if (aside.isEmpty()) {
          // Left where it is, the damaged file is opened again on the next
          // write, and the trouble is told once.
          trouble(file + " is damaged (" + e.what() +
                      ") and cannot be moved aside: check the folder's permissions; this write is dropped",
                  e.what());
          outcome = Dropped;
        } else {
          report(file + " is damaged (" + e.what() + "): moved to " + aside.toStdString() +
                 ", a new one is started");
          outcome = openStore(path, when) ? Again : Dropped;
        }
      } else if (e.busy() || e.code() == SQLITE_FULL || e.code() == SQLITE_IOERR || e.code() == SQLITE_CANTOPEN ||
                 e.code() == SQLITE_READONLY) {
        // A connection that found the file read-only stays so: the next try opens it anew.
        if (e.code() == SQLITE_READONLY) store_.reset();
        trouble(file + ": " + e.what() + "; the seat counts, posts and alerts wait and are written later", e.what());
        outcome = WaitAndAgain;
      } else {
        // Any other error drops the item, which would otherwise stay in front and hold up all that
        // follow.
        trouble(file + ": a write failed and is dropped: " + e.what(), e.what());
        outcome = Dropped;
      }
    }
    if (outcome == Dropped) giveUp(item);
    // Only after a successful write is the store sure to be open. With the last prune at 08:00, an
    // item of 14:00 does not prune yet, a later one does.
    if (outcome == Written && at - prunedAt > kPruneEveryMs) {
      // Moved on before the attempt, so a failed prune waits another six hours instead of
      // repeating at each write.
      prunedAt = at;
      try {
        store_->prune(at - keepDays * kDayMs);
      } catch (const SqlError&) {
        // Tried again at the next turn.
      }
    }

    lock.lock();
    q.writing_ = false;
    if (outcome == Again || outcome == WaitAndAgain) {
      // May take the queue over its limit until the next record() trims it; being the oldest, this
      // item is then the first to go.
      q.waitingBytes_ += bytes;
      q.items_.push_front(std::move(item));
    }
    // Waits for the next try, cut short when leaving begins.
    if (outcome == WaitAndAgain)
      q.wake_.wait_for(lock, q.stopping_ ? kLeavingRetry : std::chrono::milliseconds(kRetryMs),
                       [&q, leaving = q.stopping_] { return q.stopping_ != leaving; });
    // Reached after a written or a dropped item alike, so flush() ends in both cases.
    if (q.items_.empty()) q.state_.notify_all();
  }
}

}  // namespace corvaly
