// SPDX-License-Identifier: GPL-3.0-or-later
// The history in the shell: the writer, what is handed to it, its troubles
// on the footer line, and the 余票走势 window, from the grid and the watch list.

#include <QMutexLocker>

#include "app/main_window.h"
#include "core/gbk.h"
#include "history/history_recording.h"
#include "history/history_writer.h"
#include "history/ui/seat_chart_window.h"
#include "remaining/ui/remaining_view.h"
#include "resale/ui/resale_view.h"

namespace corvaly {

void MainWindow::attachHistory(ChannelDelivery& channels) {
  connect(remainingView, &RemainingView::seatChartRequested, this, &MainWindow::openSeatChart);
  if (settings_.historyFile.isEmpty()) return;
  history_ = new HistoryWriter(settings_.historyFile, settings_.historyDays, clock_.now(), this);
  connect(history_, &HistoryWriter::problem, this, [this](const QString& message) {
    historyProblem_ = message;
    showWatchState();
  });
  connect(remainingView, &RemainingView::resultFetched, history_,
          [this](const std::string& from, const std::string& to, const std::string& date, bool succeeded) {
            std::vector<RemainingTicketRow> rows;
            {
              QMutexLocker lock(&remainingView->query().listLock);
              rows = remainingView->query().rows;
            }
            history_->record(seatPassOf(historyRoute(from, to, date), rows, succeeded, clock_.now(), "query"));
          });
  // The saved watches resumed at start are running already.
  const SeatWatchList& seatWatches = watches_->runner().seatWatches();
  for (SeatWatch* watch : seatWatches.watches()) recordWatchPasses(*watch, *history_);
  connect(&seatWatches, &SeatWatchList::watchStarted, history_,
          [this](SeatWatch* watch) { recordWatchPasses(*watch, *history_); });
  resaleView->setPostMemory(std::make_shared<HistoryPostMemory>(history_->queue()));
  recordAlerts(*alerts_, *history_);
  recordAlerts(channels, *history_);
}

void MainWindow::openSeatChart(const std::string& from, const std::string& to, const std::string& date,
                               const std::string& trainNo) {
  const HistoryRoute route = historyRoute(from, to, date);
  SeatChartWindow::open(settings_.historyFile, history_, route, gbkToUtf8(trainNo), this);
}

}  // namespace corvaly
