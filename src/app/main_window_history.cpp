// SPDX-License-Identifier: GPL-3.0-or-later
// The history in the shell: what the views hand to the engine's writer, its
// troubles on the footer line, and the 余票走势 window, from the grid and the
// watch list.

#include <QMutexLocker>

#include "app/main_window.h"
#include "core/gbk.h"
#include "history/history_recording.h"
#include "history/ui/seat_chart_window.h"
#include "remaining/ui/remaining_view.h"
#include "resale/ui/resale_view.h"

namespace corvaly {

void MainWindow::attachHistory() {
  connect(remainingView, &RemainingView::seatChartRequested, this, &MainWindow::openSeatChart);
  if (!engine_.keepHistory()) return;
  connect(&engine_, &Engine::historyProblem, this, [this](const QString& message) {
    historyProblem_ = message;
    showWatchState();
  });
  connect(remainingView, &RemainingView::resultFetched, this,
          [this](const std::string& from, const std::string& to, const std::string& date, bool succeeded) {
            std::vector<RemainingTicketRow> rows;
            {
              QMutexLocker lock(&remainingView->query().listLock);
              rows = remainingView->query().rows;
            }
            engine_.recordQuery(from, to, date, rows, succeeded);
          });
  resaleView->setPostMemory(engine_.postMemory());
}

void MainWindow::openSeatChart(const std::string& from, const std::string& to, const std::string& date,
                               const std::string& trainNo) {
  const HistoryRoute route = historyRoute(from, to, date);
  SeatChartWindow::open(settings().historyFile, engine_.history(), route, gbkToUtf8(trainNo), this);
}

}  // namespace corvaly
