// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which program runs the watch list: one at a time, so that the desktop
// program and `corvaly-cli watches run` on the same list neither query the
// site twice nor alert twice. The runner holds a lock on
// watches.json.runner, a file that names its process and program; the
// system frees the lock when that process ends however it ends, so a
// killed runner leaves nothing to clear. A program that finds the list run
// elsewhere tries again every few seconds and takes over once it is free.
// Changing the list is another matter (WatchStore's own lock): every
// program may edit it, and the runner follows the file.

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace corvaly {

struct WatchRunHolder {
  qint64 pid = 0;   // 0 when the runner has not written it yet
  QString program;  // the runner's program file, "corvaly" or "corvaly-cli"
  QString page;     // the address of the web page it serves the list on; empty: none
  bool operator==(const WatchRunHolder&) const = default;
};

class WatchRunLock : public QObject {
  Q_OBJECT
 public:
  // For the list at `listPath`; nothing is taken before claim().
  explicit WatchRunLock(const QString& listPath, QObject* parent = nullptr);
  ~WatchRunLock() override;
  WatchRunLock(const WatchRunLock&) = delete;
  WatchRunLock& operator=(const WatchRunLock&) = delete;

  // Takes the lock if it is free, else keeps trying until it is (taken()).
  // True when this program holds it now.
  bool claim();
  bool held() const { return held_; }
  // The program running the list while this one waits for it.
  const std::optional<WatchRunHolder>& holder() const { return holder_; }
  const QString& path() const { return path_; }
  // The address of the page this program serves the list on, named with
  // its pid while it holds the lock (now, or once it takes it).
  void setPage(const QString& address);

 signals:
  void taken();
  // Who runs the list, or what keeps the lock from being taken, changed.
  void holderChanged();

 private:
  bool tryTake();
  bool writeNames() const;

  QString path_;
  QString page_;
  int fd_ = -1;  // the lock's file while held
  bool held_ = false;
  std::optional<WatchRunHolder> holder_;
  QTimer retry_;
};

// "由另一个 Corvaly（corvaly-cli，进程 1234）运行…", as the windows say it.
QString runElsewhereNote(const WatchRunHolder& holder);

}  // namespace corvaly
