// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the history off the interface thread: what is recorded is queued
// and written on the writer's own thread, each pass (or redraw's posts, or
// alert) in one transaction. A write that cannot be done at once (the file
// locked by another program, the disk full) stays queued and is tried again
// later; the trouble is reported once, and nothing that records ever waits.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <variant>
#include <vector>

#include "history/history_records.h"

namespace corvaly {

class HistoryStore;

// What waits to be written, and the posts known to have been collected:
// shared by the writer's thread and whoever records, also past the writer's
// end (records then go nowhere). Every call may come from any thread.
class HistoryQueue {
 public:
  using Item = std::variant<SeatPassRecord, std::vector<PostRecord>, AlertRecord>;
  // Beyond this many waiting writes the oldest are dropped.
  static constexpr std::size_t kMostWaiting = 5000;

  void record(Item item);
  // Whether a post (its folded address) was collected before: in an earlier
  // run within the days kept, or already in this one. Waits for the file's
  // posts to be read at start, at most a second.
  bool seenBefore(const std::string& foldedAddress);
  // Remembers a post as collected in this run.
  void remember(const std::string& foldedAddress);

 private:
  friend class HistoryWriter;
  std::mutex mutex_;
  std::condition_variable wake_;   // something queued, or stopping
  std::condition_variable state_;  // posts read, queue emptied
  std::deque<Item> items_;
  bool stopping_ = false;
  bool off_ = false;     // no history: the file could not be used
  bool loaded_ = false;  // the earlier runs' posts are read
  bool writing_ = false;
  std::unordered_set<std::string> seenPosts_;
};

class HistoryWriter : public QObject {
  Q_OBJECT
 public:
  // A write that found the file locked or the disk full is tried again after this.
  static constexpr int kRetryMs = 3000;
  // Leaving writes what is queued for at most this long.
  static constexpr int kLeavingMs = 1500;

  // `now` names a damaged file set aside and, less `keepDays`, what the
  // first prune removes.
  HistoryWriter(const QString& path, int keepDays, const QDateTime& now, QObject* parent = nullptr);
  ~HistoryWriter() override;  // writes what is queued, within kLeavingMs

  // Any thread; each returns at once.
  void record(SeatPassRecord pass) { queue_->record(std::move(pass)); }
  void record(std::vector<PostRecord> posts) {
    if (!posts.empty()) queue_->record(std::move(posts));
  }
  void record(AlertRecord alert) { queue_->record(std::move(alert)); }
  const std::shared_ptr<HistoryQueue>& queue() const { return queue_; }

  // Waits until every queued write is done or given up; false on time-out.
  bool flush(int timeoutMs);

 signals:
  // On the interface thread: each trouble once (a file set aside, a newer
  // file, the file locked, a write lost), until writing works again.
  void problem(const QString& message);
  // A pass over the route is in the file.
  void passWritten(const corvaly::HistoryRoute& route);

 private:
  void run(QString path, int keepDays, QDateTime now, std::int64_t nowMs);
  bool openStore(const QString& path, const QDateTime& now);
  void report(const std::string& message);

  const std::shared_ptr<HistoryQueue> queue_ = std::make_shared<HistoryQueue>();
  std::unique_ptr<HistoryStore> store_;  // the writer thread's only
  bool troubled_ = false;                // a trouble was reported and has not cleared
  std::thread thread_;
};

}  // namespace corvaly
