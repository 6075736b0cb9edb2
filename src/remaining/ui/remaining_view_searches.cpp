// SPDX-License-Identifier: GPL-3.0-or-later
// The remaining-ticket view's row menu beyond the query: 买长乘短 and 中转, each
// in a window of its own that runs its search at the site's pace.

#include "remaining/ui/longer_ticket_window.h"
#include "remaining/ui/remaining_view.h"
#include "remaining/ui/transfer_window.h"
#include "widgets/string_grid.h"
#include "views/view_shell.h"

namespace corvaly {

PacedQuerySites RemainingView::searchSites() const {
  const Settings& settings = shell_.settings();
  return {settings.remainingTicketHost, settings.timetableHost,   settings.fetchLimits,
          shell_.sharedState(),         &shell_.fetchScheduler(), stopsBook_};
}

void RemainingView::openLongerTickets() {
  const int row = resultGrid->selectedRow();
  if (row < 0 || resultGrid->cell(0, row).empty() || lastDate_.empty()) return;
  // The row names the stations as the train does, where the query may have
  // named a city.
  LongerTicketAsk ask;
  ask.train = resultGrid->cell(0, row);
  ask.from = resultGrid->cell(1, row);
  ask.to = resultGrid->cell(2, row);
  ask.date = lastDate_;
  ask.pairs = shell_.settings().longerPairs;
  auto* window = new LongerTicketWindow(ask, searchSites(), this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // A watch of a wider pair is made as one of the grid's rows.
  connect(window, &LongerTicketWindow::watchRequested, this, &RemainingView::watchRequested);
  connect(window, &LongerTicketWindow::bookingPageRequested, this, &RemainingView::bookingPageRequested);
  window->show();
}

void RemainingView::openTransfers() {
  if (lastDate_.empty()) return;
  TransferAsk ask;
  ask.from = lastFrom_;
  ask.to = lastTo_;
  ask.date = lastDate_;
  auto* window = new TransferWindow(ask, searchSites(), this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

}  // namespace corvaly
