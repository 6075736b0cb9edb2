// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the user's settings file: atomically, readable by its owner only
// (it may hold the secrets of alert channels), and only a text that reads
// back as settings.

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/settings.h"

namespace corvaly {

// Writes text to a hidden file beside path (mode 600), reads it as settings
// and hands them to check, which throws SettingsError to refuse; only then
// does the new file take the place of the old, at once. The settings read,
// named after path. Throws SettingsError, naming path, when the text is
// refused or cannot be written; the old file then stays as it was.
// keys are those the text may set, as readSettingsFile takes them.
Settings saveSettingsFile(const QString& path, const QByteArray& text,
                          const std::function<void(const Settings&)>& check,
                          std::span<const SettingsKey> keys = settingsKeys());

}  // namespace corvaly
