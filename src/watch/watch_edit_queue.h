// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Edits of the watch list that wait for the list's lock while another
// program holds it. They wait on a thread of their own, so that the window
// stays answering, and reach the file in the order they were asked for:
// those asked while one waits go with it, in one change of the file.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "watch/watch_store.h"

namespace corvaly {

class WatchEditQueue : public QObject {
  Q_OBJECT
 public:
  using Change = std::function<void(std::vector<SavedWatch>&)>;

  explicit WatchEditQueue(QString path, QObject* parent = nullptr);
  // Waits for the edits still queued: the program's last edits are kept.
  ~WatchEditQueue() override;
  WatchEditQueue(const WatchEditQueue&) = delete;
  WatchEditQueue& operator=(const WatchEditQueue&) = delete;

  // `change` runs on the queue's thread, on the list as the file then
  // holds it, and must own what it uses. `now` dates the copy of a file
  // that cannot be read, set aside.
  void push(Change change, const QDateTime& now);
  // Some edit is queued or waiting for the lock.
  bool waiting() const { return waiting_ > 0; }

 signals:
  void waitingChanged(bool waiting);
  // After one or more edits, in order, on the thread the queue belongs to.
  void saved(const corvaly::WatchStore::Edited& edited);
  // The lock stayed taken, or the file could not be written: WatchStoreError's
  // words, UTF-8. The edits asked for with it are not made.
  void failed(const QString& what);

 private:
  void run();
  void answered(int edits);

  const QString path_;
  std::mutex mutex_;
  std::deque<std::pair<Change, QDateTime>> queued_;  // under mutex_
  bool running_ = false;                             // under mutex_: the thread takes what is queued
  std::thread thread_;
  int waiting_ = 0;  // edits pushed and not yet answered
};

}  // namespace corvaly
