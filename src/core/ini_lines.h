// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding lines of an INI settings file, so that a message can name the line
// to correct.

#include <QByteArray>
#include <QString>
#include <optional>

namespace corvaly {

// The number (from 1) of the first line that is neither blank, a comment
// (;), a [section] nor a key=value line.
std::optional<int> firstMalformedIniLine(const QByteArray& text);

// The number of the last line that sets key at the top of the file or in
// [General], as QSettings reads it (the last one counts).
std::optional<int> iniKeyLine(const QByteArray& text, const QString& key);

// "path:line" when the line is known, else path.
QString iniPlace(const QString& path, std::optional<int> line);

}  // namespace corvaly
