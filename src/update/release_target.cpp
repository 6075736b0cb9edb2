// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/release_target.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvaly {

namespace {

// Well below the 255 bytes most file systems allow, with room for " (n)".
constexpr int kMaxNameChars = 100;
// A suffix longer than this is not an extension worth keeping whole.
constexpr int kMaxExtensionChars = 16;

QString lastPathSegment(std::string_view address) {
  const size_t end = address.find_first_of("?#");
  std::string_view path = address.substr(0, end);
  if (const size_t scheme = path.find("://"); scheme != std::string_view::npos) {
    path.remove_prefix(scheme + 3);
    const size_t slash = path.find('/');
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  const size_t slash = path.rfind('/');
  const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return QString::fromUtf8(
      QByteArray::fromPercentEncoding(QByteArray(segment.data(), qsizetype(segment.size()))));
}

QString shortened(const QString& name) {
  if (name.size() <= kMaxNameChars) return name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot > 0 && name.size() - dot <= kMaxExtensionChars ? name.mid(dot) : QString();
  QString stem = name.left(kMaxNameChars - extension.size());
  // Never cut a surrogate pair in two.
  if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
  return stem.trimmed() + extension;
}

}  // namespace

QString releaseFileName(std::string_view address) {
  QString name;
  for (const QChar c : lastPathSegment(address)) {
    // Format characters include the direction overrides that can make
    // "exe.txt" read as "txt.exe".
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
        c == QLatin1Char('/') || c == QLatin1Char('\\'))
      continue;
    name += c;
  }
  // A leading dot would hide the file; "." and ".." are no file names at all.
  qsizetype start = 0;
  while (start < name.size() && (name[start] == QLatin1Char('.') || name[start].isSpace())) ++start;
  name = shortened(name.mid(start).trimmed());
  return name.isEmpty() ? QString::fromLatin1(kFallbackReleaseName) : name;
}

QString numberedFileName(const QString& fileName, int n) {
  if (n == 0) return fileName;
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  const qsizetype at = dot > 0 ? dot : fileName.size();
  return fileName.left(at) + QStringLiteral(" (%1)").arg(n) + fileName.mid(at);
}

QString releaseFolder(const QString& programPath, const QString& downloadsFolder) {
  const QFileInfo folder(QFileInfo(programPath).absolutePath());
  if (folder.isDir() && folder.isWritable()) return folder.absoluteFilePath();
  return downloadsFolder;
}

QString userDownloadsFolder() {
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return downloads.isEmpty() ? QDir::homePath() : downloads;
}

}  // namespace corvaly
