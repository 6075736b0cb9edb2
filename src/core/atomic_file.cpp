// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace corvaly {

namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }

// The rename is on disk only once the folder that names the file is.
void syncFolder(const QString& folder) {
  const int fd = ::open(local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // some file systems refuse this; the rename took place all the same
  ::close(fd);
}

}  // namespace

bool makePrivateFolder(const QString& folder) {
  const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  qsizetype at = 0;
  while (at >= 0) {
    at = clean.indexOf(QLatin1Char('/'), at + 1);
    const QString part = at < 0 ? clean : clean.left(at);
    if (::mkdir(local(part).constData(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (QFileInfo(clean).isDir()) return true;
  errno = ENOTDIR;
  return false;
}

AtomicFile::AtomicFile(QString target, mode_t mode) : target_(std::move(target)) {
  const QFileInfo info(target_);
  const QString folder = info.absolutePath();
  if (!makePrivateFolder(folder)) fail(errno);
  QByteArray name = local(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);  // made with mode 600
  if (fd_ < 0) fail(errno);
  hidden_ = QFile::decodeName(name);
  if (mode != 0600 && ::fchmod(fd_, mode) != 0) {
    const int error = errno;
    ::close(fd_);
    ::unlink(name.constData());  // no destructor runs for a constructor that throws
    fail(error);
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!placed_ && !hidden_.isEmpty()) ::unlink(local(hidden_).constData());
}

void AtomicFile::fail(int error) const {
  throw FileWriteError(QStringLiteral("%1: cannot be written: %2")
                           .arg(target_, QString::fromLocal8Bit(std::strerror(error)))
                           .toStdString());
}

void AtomicFile::write(QByteArrayView bytes) {
  const char* at = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, at, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : ENOSPC);
    at += n;
    left -= n;
  }
}

void AtomicFile::finish() {
  if (fd_ < 0) return;
  if (::fsync(fd_) != 0) fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
}

void AtomicFile::replaceTarget() {
  finish();
  // rename() replaces the name itself, whatever a link of that name points at.
  if (std::rename(local(hidden_).constData(), local(target_).constData()) != 0) fail(errno);
  placed_ = true;
  syncFolder(QFileInfo(target_).absolutePath());
}

bool AtomicFile::placeAsNew(const QString& path) {
  finish();
  const QByteArray from = local(hidden_), to = local(path);
  int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
  // A file system that cannot rename so still refuses a hard link to a taken name.
  if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
    done = ::link(from.constData(), to.constData());
    if (done == 0) ::unlink(from.constData());
  }
  if (done != 0) {
    if (errno == EEXIST) return false;
    fail(errno);
  }
  placed_ = true;
  syncFolder(QFileInfo(path).absolutePath());
  return true;
}

void writeFileAtomically(const QString& target, QByteArrayView bytes, mode_t mode) {
  AtomicFile file(target, mode);
  file.write(bytes);
  file.replaceTarget();
}

}  // namespace corvaly
