// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace corvaly {

namespace {

constexpr int kRetryMs = 2000;

// "PID\nPROGRAM\n", and "PAGE\n" of a runner that serves the list, as the
// runner wrote it; a file being written may not hold it yet.
WatchRunHolder readHolder(int fd) {
  char bytes[512];
  const ssize_t got = ::pread(fd, bytes, sizeof bytes - 1, 0);
  const QList<QByteArray> lines = QByteArray(bytes, got > 0 ? got : 0).split('\n');
  WatchRunHolder holder;
  holder.pid = lines.value(0).toLongLong();
  holder.program = QString::fromUtf8(lines.value(1));
  holder.page = QString::fromUtf8(lines.value(2));
  return holder;
}

}  // namespace

WatchRunLock::WatchRunLock(const QString& listPath, QObject* parent)
    : QObject(parent), path_(listPath + QStringLiteral(".runner")) {
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, [this] {
    if (!tryTake()) return;
    retry_.stop();
    emit taken();
  });
}

WatchRunLock::~WatchRunLock() {
  if (fd_ < 0) return;
  // The names go with the lock: a file left behind names no runner. A
  // failure matters little, as only a held lock's names are read.
  [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
  ::close(fd_);
}

bool WatchRunLock::claim() {
  if (held() || tryTake()) return true;
  retry_.start();
  return false;
}

bool WatchRunLock::tryTake() {
  // Close-on-exec: an alert command the runner starts must not keep its lock.
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  std::optional<WatchRunHolder> holder;
  if (fd < 0) {
    // Without the file no program can run the list one at a time: this one
    // runs it rather than none.
    held_ = true;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    held_ = true;
    // Without the names the lock holds all the same; the others say "another Corvaly".
    [[maybe_unused]] const bool named = writeNames();
  } else {
    holder = readHolder(fd);
    ::close(fd);
  }
  if (holder != holder_) {
    holder_ = holder;
    emit holderChanged();
  }
  return held();
}

bool WatchRunLock::writeNames() const {
  QByteArray names = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                     QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n';
  if (!page_.isEmpty()) names += page_.toUtf8() + '\n';
  return ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, names.constData(), names.size(), 0) == names.size();
}

void WatchRunLock::setPage(const QString& address) {
  page_ = address;
  // A failure leaves the others without the address, as without the names.
  if (fd_ >= 0) writeNames();
}

QString runElsewhereNote(const WatchRunHolder& holder) {
  const QString who = holder.pid > 0 ? QStringLiteral("（%1，进程 %2）")
                                           .arg(holder.program.isEmpty() ? QStringLiteral("Corvaly") : holder.program)
                                           .arg(holder.pid)
                                     : QString();
  return QStringLiteral("由另一个 Corvaly%1运行，本程序不查询；修改照常保存，它结束后由本程序接着运行")
      .arg(who);
}

}  // namespace corvaly
