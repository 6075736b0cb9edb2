// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An alert command for window tests: a script that appends every alert it is
// given to the file "alerts" beside it.

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace corvaly::test {

// Writes the script into dir; returns the command line for alertCommand, or
// "" when the script could not be written.
inline std::string appendingAlertCommand(const QTemporaryDir& dir) {
  const QString script = dir.filePath("alert");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write("#!/bin/sh\ncat >> \"$1\"\n");
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return (script + " " + dir.filePath("alerts")).toStdString();
}

}  // namespace corvaly::test
