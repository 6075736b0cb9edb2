// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the built corvaly-cli with its exit status and both outputs.

#include <QProcess>
#include <QStringList>
#include <string>

namespace corvaly::test {

struct CliRun {
  int exitCode = -1;  // -1: it crashed or did not end within a minute
  std::string out, err;
};

inline CliRun runCli(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(CORVALY_CLI), arguments);
  CliRun run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

}  // namespace corvaly::test
