#pragma once
// Where a downloaded release is saved.

#include <QString>

namespace corvaly {

// The running program's path with every ".exe" (in any case) replaced by
// versionText followed by ".exe", so C:\TOOLS\APP.EXE gives
// C:\TOOLS\APPv0.5 bate.exe. A path without ".exe" gets versionText after
// it (/opt/corvaly/corvaly gives /opt/corvaly/corvalyv0.5 bate): the rule
// alone would name the running program and overwrite it.
QString updateFileNameFor(const QString& programPath, const QString& versionText);

// updateFileNameFor beside the program when the program's folder is
// writable, else the same file name in downloadsFolder.
QString releaseTarget(const QString& programPath, const QString& versionText, const QString& downloadsFolder);

// The user's download folder (the home folder when the system names none).
QString userDownloadsFolder();

}  // namespace corvaly
