// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_writer.h"

#include <QMetaObject>
#include <chrono>

#include "core/hand_over.h"
#include "history/history_store.h"

namespace corvaly {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// A long watch prunes as it goes, this often.
constexpr std::int64_t kPruneEveryMs = 6LL * 3600 * 1000;

std::int64_t timeOf(const SeatPassRecord& pass) { return pass.timeMs; }
std::int64_t timeOf(const std::vector<PostRecord>& posts) { return posts.empty() ? 0 : posts.front().firstSeenMs; }
std::int64_t timeOf(const AlertRecord& alert) { return alert.timeMs; }

}  // namespace

void HistoryQueue::record(Item item) {
  {
    std::lock_guard lock(mutex_);
    if (off_ || stopping_) return;
    items_.push_back(std::move(item));
    if (items_.size() > kMostWaiting) items_.pop_front();
  }
  wake_.notify_all();
}

bool HistoryQueue::seenBefore(const std::string& foldedAddress) {
  std::unique_lock lock(mutex_);
  state_.wait_for(lock, std::chrono::seconds(1), [this] { return loaded_; });
  return seenPosts_.contains(foldedAddress);
}

void HistoryQueue::remember(const std::string& foldedAddress) {
  std::lock_guard lock(mutex_);
  seenPosts_.insert(foldedAddress);
}

HistoryWriter::HistoryWriter(const QString& path, int keepDays, const QDateTime& now, QObject* parent)
    : QObject(parent) {
  // Local time is read here: the C library's time zone is no thread's to share.
  thread_ = std::thread([this, path, keepDays, now, nowMs = now.toMSecsSinceEpoch()] {
    run(path, keepDays, now, nowMs);
  });
}

HistoryWriter::~HistoryWriter() {
  {
    std::lock_guard lock(queue_->mutex_);
    queue_->stopping_ = true;
  }
  queue_->wake_.notify_all();
  thread_.join();
}

bool HistoryWriter::flush(int timeoutMs) {
  HistoryQueue& q = *queue_;
  std::unique_lock lock(q.mutex_);
  return q.state_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&q] { return q.off_ || (q.loaded_ && q.items_.empty() && !q.writing_); });
}

void HistoryWriter::report(const std::string& message) {
  const QString text = QString::fromStdString(message);
  // Posted to this writer, which outlives its thread.
  QMetaObject::invokeMethod(this, QueuedCall([this, text] { emit problem(text); }), Qt::QueuedConnection);
}

bool HistoryWriter::openStore(const QString& path, const QDateTime& now) {
  for (;;) {
    HistoryOpening opening = HistoryStore::openForWriting(
        path, now, [&](int percent) { report(HistoryStore::migrationMessage(path, percent)); });
    if (!opening.message.empty() && (!opening.tryLater || !troubled_)) report(opening.message);
    if (opening.store) {
      store_ = std::move(opening.store);
      return true;
    }
    if (!opening.tryLater) return false;
    troubled_ = true;
    std::unique_lock lock(queue_->mutex_);
    if (queue_->wake_.wait_for(lock, std::chrono::milliseconds(kRetryMs), [this] { return queue_->stopping_; }))
      return false;
  }
}

void HistoryWriter::run(QString path, int keepDays, QDateTime now, std::int64_t nowMs) {
  HistoryQueue& q = *queue_;
  if (!openStore(path, now)) {
    std::lock_guard lock(q.mutex_);
    q.off_ = q.loaded_ = true;
    q.items_.clear();
    q.state_.notify_all();
    return;
  }
  std::int64_t prunedAt = nowMs;
  try {
    const std::vector<std::string> addresses = store_->postAddresses(prunedAt - keepDays * kDayMs);
    std::lock_guard lock(q.mutex_);
    q.seenPosts_.insert(addresses.begin(), addresses.end());
  } catch (const SqlError& e) {
    report("history file " + path.toStdString() + ": the posts seen before cannot be read: " + e.what());
  }
  {
    std::lock_guard lock(q.mutex_);
    q.loaded_ = true;
  }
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
    if (q.stopping_ && leaveBy == std::chrono::steady_clock::time_point())
      leaveBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLeavingMs);
    if (q.items_.empty() || (q.stopping_ && std::chrono::steady_clock::now() > leaveBy)) {
      if (!q.items_.empty()) report(std::to_string(q.items_.size()) + " history writes were lost at leaving");
      q.items_.clear();
      q.state_.notify_all();
      if (q.stopping_) return;
      continue;
    }
    HistoryQueue::Item item = std::move(q.items_.front());
    q.items_.pop_front();
    q.writing_ = true;
    lock.unlock();

    const std::int64_t at = std::visit([](const auto& i) { return timeOf(i); }, item);
    enum { Written, Again, WaitAndAgain, Dropped } outcome = Written;
    try {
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
      troubled_ = false;
      if (const auto* pass = std::get_if<SeatPassRecord>(&item))
        QMetaObject::invokeMethod(
            this, QueuedCall([this, route = pass->route] { emit passWritten(route); }), Qt::QueuedConnection);
    } catch (const SqlError& e) {
      const std::string file = "history file " + path.toStdString();
      if (e.damaged()) {
        store_.reset();
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(at);
        const QString aside = HistoryStore::setAside(path, when);
        report(file + " is damaged (" + e.what() + "): moved to " + aside.toStdString() +
               ", a new one is started");
        outcome = openStore(path, when) ? Again : Dropped;
      } else if (e.busy() || e.code() == SQLITE_FULL || e.code() == SQLITE_IOERR || e.code() == SQLITE_CANTOPEN) {
        if (!troubled_)
          report(file + ": " + e.what() + "; the seat counts, posts and alerts wait and are written later");
        troubled_ = true;
        outcome = WaitAndAgain;
      } else {
        report(file + ": a write failed and is dropped: " + e.what());
        outcome = Dropped;
      }
    }
    if (outcome == Written && at - prunedAt > kPruneEveryMs) {
      prunedAt = at;
      try {
        store_->prune(at - keepDays * kDayMs);
      } catch (const SqlError&) {
        // Tried again at the next turn.
      }
    }

    lock.lock();
    q.writing_ = false;
    if (outcome == Again || outcome == WaitAndAgain) q.items_.push_front(std::move(item));
    if (outcome == WaitAndAgain && !q.stopping_)
      q.wake_.wait_for(lock, std::chrono::milliseconds(kRetryMs), [&q] { return q.stopping_; });
    if (q.items_.empty()) q.state_.notify_all();
  }
}

}  // namespace corvaly
