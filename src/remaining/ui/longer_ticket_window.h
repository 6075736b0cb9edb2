// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 买长乘短: the wider pairs of a train, each row what to buy and what to ride,
// its seats, the extra stops and distance, added as each pair's answer comes.
// Opened from the 余票 grid's row menu; runs its search while it is open.
// 有票提醒 asks for a watch of the selected row's ticket, 去购票 for its
// purchase page.

#include <QWidget>
#include <string>

class QPushButton;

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
  QPushButton* watchButton = nullptr;  // 有票提醒: enabled on a row the site listed
  QPushButton* bookButton = nullptr;   // 去购票: likewise

 signals:
  // A watch of the ticket to buy: its stations and day (GBK) and the train's row.
  void watchRequested(const std::string& from, const std::string& to, const std::string& date,
                      const corvaly::RemainingTicketRow& row);
  // The purchase page of the ticket to buy: its stations and day (GBK) and train.
  void bookingPageRequested(const std::string& from, const std::string& to, const std::string& date,
                            const std::string& train);

 private:
  void resultArrived(int index);
  // The result of the selected row, if the site listed the train for it.
  const LongerTicketResult* selectedResult() const;
  void watchSelected();
  void bookSelected();

  LongerTicketSearch search_;
};

}  // namespace corvaly
