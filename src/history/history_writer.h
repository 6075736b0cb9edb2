// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the history off the interface thread: what is recorded is queued
// and written on the writer's own thread, each pass (or redraw's posts, or
// alert) in one transaction. A write that cannot be done at once (the file
// locked by another program, read-only, the disk full) stays queued and is
// tried again later; the trouble is reported once, until writing works
// again, and nothing that records ever waits. What waits is kept within a
// size; what is given up is counted and told.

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
#include <vector>

#include "history/history_item.h"

namespace corvaly {

class HistoryStore;

// What waits to be written, and the posts known to have been collected:
// shared by the writer's thread and whoever records, also past the writer's
// end (records then go nowhere). Every call may come from any thread.
class HistoryQueue {
 public:
  using Item = HistoryItem;
  // Beyond this many bytes of waiting writes the oldest are dropped.
  static constexpr std::size_t kMostWaitingBytes = 64u << 20;
  static constexpr const char* kMostWaitingText = "64 MiB";

  void record(Item item);
  // What the waiting writes take, by bytesOf.
  std::size_t waitingBytes();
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
  std::size_t waitingBytes_ = 0;  // of items_
  HistoryLoss dropped_;           // for want of room, not yet taken by the writer
  bool stopping_ = false;
  bool off_ = false;     // no history: the file could not be used
  bool loaded_ = false;  // the earlier runs' posts are read
  bool writing_ = false;
  std::unordered_set<std::string> seenPosts_;
};

// What a writer gave up, when it leaves.
struct HistoryLeft {
  HistoryLoss untold;  // not yet told by problem(): what waited at leaving, and since the last report
  int givenUp = 0;     // writes given up in the writer's whole life, told or not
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
  // Ends the writer's thread, after writing what is queued within
  // kLeavingMs, and gives up what still waits: what is recorded after it
  // goes nowhere. The destructor leaves too.
  HistoryLeft leave();

 signals:
  // On the interface thread: each trouble once (a file set aside, a newer
  // file, the file locked or read-only, a write lost, the oldest waiting
  // writes dropped), until writing works again; then what was given up
  // meanwhile.
  void problem(const QString& message);
  // A pass over the route is in the file.
  void passWritten(const corvaly::HistoryRoute& route);

 private:
  void run(QString path, int keepDays, QDateTime now, std::int64_t nowMs);
  bool openStore(const QString& path, const QDateTime& now);
  void report(const std::string& message);
  // The loss is described on the interface thread, in its local time.
  void report(const std::string& before, const HistoryLoss& loss, const std::string& after);
  // Tells the message unless a trouble was told already.
  void trouble(const std::string& message, const std::string& why);
  void giveUp(const HistoryLoss& loss);
  void giveUp(const HistoryItem& item);

  const std::shared_ptr<HistoryQueue> queue_ = std::make_shared<HistoryQueue>();
  // The writer thread's only, until it has ended.
  std::unique_ptr<HistoryStore> store_;
  bool troubled_ = false;       // a trouble was reported and has not cleared
  bool droppingTold_ = false;   // in this trouble, that the oldest writes are dropped
  HistoryLoss lost_;            // given up in this trouble, not yet told as a whole
  int givenUp_ = 0;
  std::thread thread_;
};

}  // namespace corvaly
