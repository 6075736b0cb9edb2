// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history_keeping.h"

#include <QCoreApplication>

#include "cli/output.h"

namespace corvaly::cli {

HistoryKeeping::HistoryKeeping(const Context& ctx) {
  if (ctx.settings.historyFile.isEmpty()) return;
  writer_ = std::make_unique<HistoryWriter>(ctx.settings.historyFile, ctx.settings.historyDays, ctx.clock.now());
  QObject::connect(writer_.get(), &HistoryWriter::problem,
                   [](const QString& message) { printMessage(message.toStdString()); });
}

HistoryKeeping::~HistoryKeeping() {
  if (!writer_) return;
  writer_->flush(HistoryWriter::kLeavingMs);
  // Its troubles are handed over through the event queue, which no loop
  // runs any more.
  QCoreApplication::sendPostedEvents(writer_.get());
}

}  // namespace corvaly::cli
