// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 中转: plans of two trains with a change on the way, best first, the table
// redrawn as each leg's answer comes. Opened from the 余票 grid's row menu
// for the route and day of its query; runs its search while it is open.

#include <QWidget>

#include "remaining/transfer_search.h"
#include "remaining/ui/search_window_frame.h"

namespace corvaly {

class TransferWindow : public QWidget {
  Q_OBJECT
 public:
  // Starts the search at once.
  TransferWindow(const TransferAsk& ask, const PacedQuerySites& sites, QWidget* parent = nullptr);

  const TransferSearch& search() const { return search_; }
  SearchWindowFrame frame;

 private:
  void redraw();

  TransferSearch search_;
};

}  // namespace corvaly
