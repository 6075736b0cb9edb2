// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 买长乘短: the wider pairs of a train, each row what to buy and what to ride,
// its seats, the extra stops and distance, added as each pair's answer comes.
// Opened from the 余票 grid's row menu; runs its search while it is open.

#include <QWidget>

#include "remaining/longer_ticket_search.h"
#include "remaining/ui/search_window_frame.h"

namespace corvaly {

class LongerTicketWindow : public QWidget {
  Q_OBJECT
 public:
  // Starts the search at once.
  LongerTicketWindow(const LongerTicketAsk& ask, const PacedQuerySites& sites, QWidget* parent = nullptr);

  const LongerTicketSearch& search() const { return search_; }
  SearchWindowFrame frame;

 private:
  void resultArrived(int index);

  LongerTicketSearch search_;
};

}  // namespace corvaly
