// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/private_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "core/atomic_file.h"

namespace corvaly {

void makePrivateFile(const QString& path) {
  makePrivateFolder(QFileInfo(path).absolutePath());
  // Made apart from SQLite, which would make it readable by everyone.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace corvaly
