// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a downloaded release is saved: its own file name, made safe, in the
// program's folder or the user's download folder.

#include <QString>
#include <string_view>

namespace corvaly {

// The file name a release address names: its last path segment (query and
// fragment left off), percent-decoded, as UTF-8. Control characters, '/'
// and '\' are dropped, leading dots and blanks removed, and a long name is
// shortened keeping its extension. kFallbackReleaseName when nothing is left.
QString releaseFileName(std::string_view address);
inline constexpr const char* kFallbackReleaseName = "corvaly-release";

// "name (n).ext" for n > 0, the name itself for 0: the names tried in turn
// so that no existing file is overwritten.
QString numberedFileName(const QString& fileName, int n);

// The program's folder when it is writable, else downloadsFolder.
QString releaseFolder(const QString& programPath, const QString& downloadsFolder);

// The user's download folder (the home folder when the system names none).
QString userDownloadsFolder();

}  // namespace corvaly
