// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/ui/longer_ticket_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "core/gbk.h"
#include "remaining/search_rows.h"
#include "watch/seat_watch_rules.h"
#include "widgets/named.h"

namespace corvaly {

// Builds the window, wires its buttons and the search's signals, and starts the search last. The
// column titles given to the frame must stay in the order in which resultArrived adds its cells.
LongerTicketWindow::LongerTicketWindow(const LongerTicketAsk& ask, const PacedQuerySites& sites,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window),
      frame(*this, QStringLiteral("买长乘短列表"),
            {"买票区间", "乘车区间", "车票日期", "车次", "开车", "到达", "硬座", "软座", "硬卧", "软卧",
             "站票", "多买站数", "多买里程", "备注"}),
      search_(ask, sites) {
  setObjectName(QStringLiteral("longerTicketWindow"));
  setWindowTitle(QStringLiteral("买长乘短"));
  resize(980, 360);
  frame.askedLabel->setText(
      QStringLiteral("%1 次 %2→%3 %4 的车票卖完时，同一趟车更长区间的余票：")
          .arg(toQString(ask.train), toQString(ask.from), toQString(ask.to), toQString(ask.date)));
  frame.showProgress(0, 1);
  watchButton = named(new QPushButton(QStringLiteral("有票提醒"), this), "watchButton");
  // Both buttons start disabled because no row is selected yet.
  watchButton->setEnabled(false);
  frame.addButton(watchButton);
  bookButton = named(new QPushButton(QStringLiteral("去购票"), this), "bookButton");
  bookButton->setEnabled(false);
  frame.addButton(bookButton);
  connect(frame.table, &QTableWidget::itemSelectionChanged, this, [this] {
    // Asks selectedResult and not just for a selected row, so a row whose query failed or did not
    // list the train leaves both buttons disabled.
    const bool listed = selectedResult() != nullptr;
    watchButton->setEnabled(listed);
    bookButton->setEnabled(listed);
  });
  connect(watchButton, &QPushButton::clicked, this, &LongerTicketWindow::watchSelected);
  connect(bookButton, &QPushButton::clicked, this, &LongerTicketWindow::bookSelected);
  connect(&search_, &LongerTicketSearch::resultArrived, this, &LongerTicketWindow::resultArrived);
  connect(&search_, &LongerTicketSearch::progressed, this,
          [this](int finished, int planned) { frame.showProgress(finished, planned); });
  // Runs at the end of the search with or without a problem. An empty text is the normal end and
  // adds no fault line; otherwise stopsUnread() picks between two messages, and only the first one
  // quotes the problem.
  connect(&search_, &LongerTicketSearch::finished, this, [this](const QString& problem) {
    frame.table->resizeColumnsToContents();
    if (problem.isEmpty()) return;
    // The search says it in the command line's words; the window in its own.
    frame.addFault(search_.stopsUnread()
                       ? QStringLiteral("读不到这趟车的停站：") + problem
                       : QStringLiteral("时刻表里这趟车不经过 %1→%2，或前后没有可多买的车站")
                             .arg(toQString(search_.ask().from), toQString(search_.ask().to)));
  });
  // Started after every connect above, so that no signal sent from within start() is missed.
  search_.start();
}

// Turns the result at `index` into one table row. The cells are positional: whichever branch is
// taken must add as many as the other, or the extra stops and the notes slide under the wrong
// titles.
void LongerTicketWindow::resultArrived(int index) {
  const LongerTicketResult& r = search_.results()[index];
  QStringList cells{toQString(longerBuyText(r)), toQString(longerRideText(r)),
                    QString::fromStdString(r.date)};
  if (r.row) {
    cells << toQString(r.row->trainNo) << toQString(r.row->departTime) << toQString(r.row->arriveTime);
    for (const SeatClass& seat : kSeatClasses) cells << toQString((*r.row).*seat.member);
  } else {
    // Without a row from the site the train comes from the question, and the two times and every
    // seat class are filled with blanks to hold their columns.
    cells << toQString(search_.ask().train) << QString() << QString();
    for (int i = 0; i < kSeatClassCount; ++i) cells << QString();
  }
  cells << QString::number(r.pair.extraStops) << QStringLiteral("%1公里").arg(r.pair.extraKm);
  // A row can carry two notes, the one for a shorter ticket and the one for a missing answer,
  // joined by "；". Failure is tested first because a failed query may have no row either, and
  // would otherwise read as a train the site did not list.
  QStringList notes;
  if (r.pair.shorter) notes << toQString(payOnBoardNote());
  // A failed query is said as such, never left looking sold out.
  if (r.failed)
    notes << QStringLiteral("查询失败：") + QString::fromStdString(r.error);
  else if (!r.row)
    notes << QStringLiteral("网站未列出此车次");
  cells << notes.join(QStringLiteral("；"));
  frame.appendRow(cells);
  frame.table->resizeColumnsToContents();
}

}  // namespace corvaly

namespace corvaly {

// Rows go into the table in the order their results came, and stay there.
const LongerTicketResult* LongerTicketWindow::selectedResult() const {
  const int row = frame.table->currentRow();
  // Qt keeps the current row apart from the selection, so a row can still be current after it was
  // deselected; the item's own state settles it.
  if (row < 0 || !frame.table->item(row, 0) || !frame.table->item(row, 0)->isSelected()) return nullptr;
  // The table row doubles as the index into the results, so sorting the table would make the
  // buttons act on another ticket.
  const LongerTicketResult& result = search_.results()[static_cast<std::size_t>(row)];
  // The pointer leads into the search's own results; the callers use it at once and do not keep
  // it.
  return result.row ? &result : nullptr;
}

// A result that gets through selectedResult has its row, which is why *result->row can be read
// here without another test. With nothing usable selected, no signal goes out.
void LongerTicketWindow::watchSelected() {
  if (const LongerTicketResult* result = selectedResult())
    emit watchRequested(result->buyFrom, result->buyTo, result->date, *result->row);
}

// Relies on the same guarantee for result->row, but passes on only the train number from it.
void LongerTicketWindow::bookSelected() {
  if (const LongerTicketResult* result = selectedResult())
    emit bookingPageRequested(result->buyFrom, result->buyTo, result->date, result->row->trainNo);
}

}  // namespace corvaly
