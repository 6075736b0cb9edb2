// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An alert command for window tests: a script that appends every alert it is
// given to the file "alerts" beside it. And a ring command that notes each
// play as a line "ring" of the file "plays".

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace corvaly::test {

// Writes an executable script of that name and body into dir; false when
// it could not be written.
inline bool writeScript(const QTemporaryDir& dir, const char* name, const QByteArray& body) {
  QFile file(dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0) return false;
  return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Writes the script into dir; returns the command line for alertCommand, or
// "" when the script could not be written.
inline std::string appendingAlertCommand(const QTemporaryDir& dir) {
  if (!writeScript(dir, "alert", "cat >> \"$1\"\n")) return {};
  return (dir.filePath("alert") + " " + dir.filePath("alerts")).toStdString();
}

// Writes the script into dir; returns the command line for ringCommand, or
// "" when the script could not be written.
inline std::string recordingRingCommand(const QTemporaryDir& dir) {
  if (!writeScript(dir, "play", "echo \"$1\" >> \"$2\"\n")) return {};
  return (dir.filePath("play") + " ring " + dir.filePath("plays")).toStdString();
}

// The plays the ring command has noted so far.
inline int ringPlays(const QTemporaryDir& dir) {
  QFile file(dir.filePath("plays"));
  return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
}

}  // namespace corvaly::test
