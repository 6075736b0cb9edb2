// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_save.h"

#include <QFileInfo>

#include "core/atomic_file.h"

namespace corvaly {

Settings saveSettingsFile(const QString& path, const QByteArray& text,
                          const std::function<void(const Settings&)>& check,
                          std::span<const SettingsKey> keys) {
  // A link to the settings keeps pointing at them: the file it names is replaced.
  const QFileInfo given(path);
  const QString target = given.isSymLink() ? given.canonicalFilePath() : given.absoluteFilePath();
  try {
    AtomicFile file(target);
    file.write(text);
    file.finish();
    Settings settings;
    try {
      settings = readSettingsFile(file.hiddenPath(), keys);
      check(settings);
    } catch (const SettingsError& e) {
      // The reader names the hidden file; the user knows the real one.
      throw SettingsError(QString::fromStdString(e.what()).replace(file.hiddenPath(), path).toStdString());
    }
    file.replaceTarget();
    settings.file = given.absoluteFilePath();
    return settings;
  } catch (const FileWriteError& e) {
    throw SettingsError(e.what());
  }
}

}  // namespace corvaly
