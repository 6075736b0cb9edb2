// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history_keeping.h"

#include <QCoreApplication>

#include "cli/output.h"

namespace corvaly::cli {

HistoryKeeping::HistoryKeeping(const Context& ctx) {
  if (ctx.settings.historyFile.isEmpty()) return;
  path_ = ctx.settings.historyFile;
  writer_ = std::make_unique<HistoryWriter>(ctx.settings.historyFile, ctx.settings.historyDays, ctx.clock.now());
  QObject::connect(writer_.get(), &HistoryWriter::problem,
                   [](const QString& message) { printMessage(message.toStdString()); });
}

HistoryKeeping::~HistoryKeeping() { finish(kOk); }

int HistoryKeeping::finish(int status) {
  if (!writer_ || finished_) return status;
  finished_ = true;
  writer_->flush(HistoryWriter::kLeavingMs);
  const HistoryLeft left = writer_->leave();
  // Its troubles are handed over through the event queue, which no loop
  // runs any more.
  QCoreApplication::sendPostedEvents(writer_.get());
  if (const HistoryLoss& lost = left.untold; lost.count()) {
    const bool one = lost.count() == 1;
    printMessage("history file " + path_.toStdString() + ": " + describe(lost).toStdString() +
                 (one ? " was" : " were") + " not written and " + (one ? "is" : "are") + " lost: " +
                 (lost.why.empty() ? "the time for writing at the end ran out" : lost.why));
  }
  return status;
}

}  // namespace corvaly::cli
