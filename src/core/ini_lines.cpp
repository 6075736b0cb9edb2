// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_lines.h"

#include <QList>

namespace corvaly {

namespace {

// Only ; starts a comment for QSettings; a # line is malformed.
bool isSkipped(const QByteArray& line) { return line.isEmpty() || line.startsWith(';'); }

bool isSection(const QByteArray& line) { return line.startsWith('[') && line.endsWith(']'); }

// Lines as QSettings splits them: at \n, \r\n or \r, blanks trimmed.
QList<QByteArray> iniLines(const QByteArray& text) {
  QByteArray unified = text;
  // The pair must be replaced first: a lone '\r' rule would turn each CR LF into two line ends,
  // and the line numbers would run ahead of the file. Blank lines are kept for the same reason.
  unified.replace("\r\n", "\n").replace('\r', '\n');
  QList<QByteArray> lines = unified.split('\n');
  for (QByteArray& line : lines) line = line.trimmed();
  return lines;
}

}  // namespace

std::optional<int> firstMalformedIniLine(const QByteArray& text) {
  const QList<QByteArray> lines = iniLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    if (isSkipped(line) || isSection(line)) continue;
    // A "[" without its closing bracket is malformed even when the line holds an equals sign, as
    // in "[a=b", and so is "=x", which names no key.
    if (line.startsWith('[') || !line.contains('=') || line.startsWith('=')) return static_cast<int>(i + 1);
  }
  return std::nullopt;
}

std::optional<int> iniKeyLine(const QByteArray& text, const QString& key) {
  const QList<QByteArray> lines = iniLines(text);
  std::optional<int> found;
  // Starts true because keys above the first header belong to the general section; each header
  // then switches it on or off.
  bool general = true;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    if (isSkipped(line)) continue;
    if (isSection(line)) {
      general = line.mid(1, line.size() - 2).trimmed().compare("General", Qt::CaseInsensitive) == 0;
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (general && equals > 0 && QString::fromUtf8(line.left(equals).trimmed()) == key)
      found = static_cast<int>(i + 1);
  }
  return found;
}

QString iniPlace(const QString& path, std::optional<int> line) {
  return line ? QStringLiteral("%1:%2").arg(path).arg(*line) : path;
}

}  // namespace corvaly
