// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history_keeping.h"

#include <QCoreApplication>

#include "cli/output.h"

namespace corvaly::cli {

// Keeps the history while a command fetches and writes out what is queued when it ends. The
// constructor passes the engine's history problems to the message output; finish() closes the
// history, delivers the writer's last events and reports what was lost.
HistoryKeeping::HistoryKeeping(const Context& ctx) : engine_(*ctx.engine) {
  if (!engine_.keepHistory()) return;
  QObject::connect(&engine_, &Engine::historyProblem,
                   [](const QString& message) { printMessage(message.toStdString()); });
}

HistoryKeeping::~HistoryKeeping() { finish(kOk); }

int HistoryKeeping::finish(int status) {
  HistoryWriter* writer = engine_.history();
  // The flag makes a second call do nothing: after a command's own finish(), the one from the
  // destructor returns here.
  if (!writer || finished_) return status;
  finished_ = true;
  const HistoryLeft left = engine_.leaveHistory();
  // Its troubles are handed over through the event queue, which no loop
  // runs any more.
  QCoreApplication::sendPostedEvents(writer);
  if (const HistoryLoss& lost = left.untold; lost.count()) {
    const bool one = lost.count() == 1;
    printMessage("history file " + engine_.settings().historyFile.toStdString() + ": " +
                 describe(lost).toStdString() + (one ? " was" : " were") + " not written and " +
                 (one ? "is" : "are") + " lost: " +
                 (lost.why.empty() ? "the time for writing at the end ran out" : lost.why));
  }
  return status;
}

}  // namespace corvaly::cli
