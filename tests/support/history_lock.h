// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program holding the history file's write lock: a child process
// that opens the file and holds BEGIN EXCLUSIVE until it is released, or a
// minute has passed should the test die first.

#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace corvaly::test {

class HistoryLockHolder {
 public:
  explicit HistoryLockHolder(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      sqlite3* db = nullptr;
      const char held = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
      (void)!::write(fromChild[1], &held, 1);
      pollfd released{toChild[0], POLLIN, 0};
      ::poll(&released, 1, 60000);
      // The lock ends with the process.
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    release_ = toChild[1];
    char held = 0;
    holding_ = pid_ > 0 && ::read(fromChild[0], &held, 1) == 1 && held;
    ::close(fromChild[0]);
  }
  ~HistoryLockHolder() { release(); }
  HistoryLockHolder(const HistoryLockHolder&) = delete;
  HistoryLockHolder& operator=(const HistoryLockHolder&) = delete;

  bool holding() const { return holding_; }

  // Ends the child, and with it the lock.
  void release() {
    if (pid_ <= 0) return;
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    holding_ = false;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

}  // namespace corvaly::test
