// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_save.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace corvaly {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& why) {
  throw SettingsError(QStringLiteral("%1: cannot be written: %2").arg(path, why).toStdString());
}

}  // namespace

Settings saveSettingsFile(const QString& path, const QByteArray& text,
                          const std::function<void(const Settings&)>& check) {
  // A link to the settings keeps pointing at them: the file it names is replaced.
  const QFileInfo given(path);
  const QString target = given.isSymLink() ? given.canonicalFilePath() : given.absoluteFilePath();
  const QString folder = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(folder)) cannotWrite(path, QStringLiteral("no folder %1").arg(folder));

  // Made with mode 600.
  QTemporaryFile file(folder + QStringLiteral("/.corvaly.ini.XXXXXX"));
  if (!file.open()) cannotWrite(path, file.errorString());
  if (file.write(text) != text.size() || !file.flush() || ::fsync(file.handle()) != 0)
    cannotWrite(path, file.errorString());
  file.close();

  Settings settings;
  try {
    settings = readSettingsFile(file.fileName());
    check(settings);
  } catch (const SettingsError& e) {
    // The reader names the hidden file; the user knows the real one.
    throw SettingsError(QString::fromStdString(e.what()).replace(file.fileName(), path).toStdString());
  }
  if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
  file.setAutoRemove(false);
  settings.file = given.absoluteFilePath();
  return settings;
}

}  // namespace corvaly
