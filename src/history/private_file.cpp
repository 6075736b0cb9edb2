// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace corvaly {

void makePrivateFile(const QString& path) {
  QStringList missing;
  for (QString folder = QFileInfo(path).absolutePath(); !QFileInfo::exists(folder);
       folder = QFileInfo(folder).path())
    missing.prepend(folder);
  for (const QString& folder : missing) ::mkdir(QFile::encodeName(folder).constData(), 0700);
  // Made apart from SQLite, which would make it readable by everyone.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace corvaly
