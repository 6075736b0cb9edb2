#include "update/release_target.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvaly {

QString updateFileNameFor(const QString& programPath, const QString& versionText) {
  const QString exe = QStringLiteral(".exe");
  if (!programPath.contains(exe, Qt::CaseInsensitive)) return programPath + versionText;
  QString name = programPath;
  return name.replace(exe, versionText + exe, Qt::CaseInsensitive);
}

QString releaseTarget(const QString& programPath, const QString& versionText, const QString& downloadsFolder) {
  const QFileInfo beside(updateFileNameFor(programPath, versionText));
  const QFileInfo folder(beside.absolutePath());
  if (folder.isDir() && folder.isWritable()) return beside.filePath();
  return QDir(downloadsFolder).filePath(beside.fileName());
}

QString userDownloadsFolder() {
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return downloads.isEmpty() ? QDir::homePath() : downloads;
}

}  // namespace corvaly
