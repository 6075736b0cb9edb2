// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remaining-ticket view (余票): the four fields, the train-class boxes,
// 仅有票 with its seat count, the query button and the result grid, the
// one-time pinyin hint under the departure box, and the query whose pages
// its workers hand over here. The widget itself is remainingView; each
// component's objectName is its name.

#include <QWidget>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;

#include "remaining/paced_queries.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_query.h"
#include "remaining/remaining_record.h"

namespace corvaly {

class CalendarBox;
class Callout;
class CheckBox;
class StationSuggestions;
class StringGrid;
class TextBox;
class TextLabel;
class ViewShell;

class RemainingView : public QWidget, public RemainingReceiver {
  Q_OBJECT
 public:
  RemainingView(ViewShell& shell, QWidget* parent);
  // The station boxes take their names from suggestions.
  void attachSuggestions(StationSuggestions& suggestions);

  // Checks the fields and, when they pass, starts a query in place of the
  // current one; otherwise shows the hint beside the field at fault.
  void startQuery();
  // A page worker's last word: redraws the grid unless the page belongs to an
  // older query. pageFailed comes first when the page failed.
  void pageEnded(const RemainingPageReport& report) override;
  void pageFailed(const RemainingPageReport& report) override;

  const RemainingQueryState& query() const { return *query_; }

  // The pinyin hint was dismissed: it is not shown again.
  bool pinyinHintDismissed() const { return pinyinHintDismissed_; }

 signals:
  // A page worker's last word has been taken, whichever query it belongs to.
  void pageReported(unsigned queryId, int page);
  // The user asked to watch the selected train's seats (有票提醒): the
  // route and day of the latest query (GBK) and the train's row as the query gave it.
  void watchRequested(const std::string& from, const std::string& to, const std::string& date,
                      const corvaly::RemainingTicketRow& row);
  // Every page of the current query is in; its rows are query().rows.
  // Stations and date are GBK, as the query named them.
  void resultFetched(const std::string& from, const std::string& to, const std::string& date, bool succeeded);
  // 余票走势: the seat counts of the selected train over time.
  void seatChartRequested(const std::string& from, const std::string& to, const std::string& date,
                          const std::string& trainNo);
  // 去购票: the purchase page of a train from `from` to `to` (GBK) on `date`,
  // the grid's row or a wider pair's ticket.
  void bookingPageRequested(const std::string& from, const std::string& to, const std::string& date,
                            const std::string& train);

 public:
  // The train-class letters whose rows the grid shows.
  const std::string& classFilter() const { return classFilter_; }
  // The seats a train must offer in some class to be shown; 0: every train.
  int withSeats() const;

 private:
  void buildFieldsAndGrid();
  void buildPinyinHint();
  void connectHandlers();

  // Redraws the grid from the query's rows through the class filter.
  void redrawGrid();
  // Over an empty grid once the query has ended without a failure: that no
  // train was found, or that the class boxes hide every one.
  void showEmptyResultNote(std::size_t shownRows);
  void showDroppedRowsNote();
  void startOnEnter(int key);
  void moveToArrivalOnEnter(int key);
  void allClassesToggled();
  void classBoxToggled(const CheckBox& box, char letter);
  void withSeatsChanged();
  void openSelectedTimetable();
  // 有票提醒: asks for a watch of the row's train.
  void watchSelectedTrain();
  void chartSelectedTrain();
  void bookSelectedTrain();
  // 买长乘短 for the selected train, 中转 for the latest query's route and day:
  // each opens a window of its own (remaining_view_searches.cpp).
  void openLongerTickets();
  void openTransfers();
  PacedQuerySites searchSites() const;

  // The hints beside the fields.
  void showPinyinHint();
  void dismissPinyinHint();
  void startStationLeft();
  void hideFieldHint();

  ViewShell& shell_;
  const RemainingQueryStatePtr query_;
  RemainingTarget target_;              // where this view's page workers hand over
  bool failureShown_ = false;           // the overlay holds the failure text
  RemainingQueryProgress progress_{0};  // of the current query
  std::string siteProblem_;             // what is wrong with the user's description (UTF-8)
  std::string classFilter_{kInitialClassFilter};
  std::string lastFrom_, lastTo_, lastDate_;  // of the latest query (GBK), which a watch repeats
  std::string lastTrain_;                     // the latest query's train number, empty for every train
  // The grid's rows as the query gave them; the grid's row keys count from 1.
  std::vector<RemainingTicketRow> shownRows_;

  bool pinyinHintDismissed_ = false;

  TextBox* startStationBox = nullptr;
  TextBox* arrivalStationBox = nullptr;
  CalendarBox* dateBox = nullptr;
  TextBox* trainBox = nullptr;
  CheckBox* allClassesBox = nullptr;
  std::vector<CheckBox*> classBoxes;  // in kTrainClassBoxes order
  CheckBox* withSeatsBox = nullptr;   // 仅有票
  QSpinBox* leastSeatsBox = nullptr;  // how many seats 仅有票 asks for
  QPushButton* queryButton = nullptr;
  StringGrid* resultGrid = nullptr;
  QLabel* emptyResultNote = nullptr;  // over the grid
  QLabel* droppedRowsNote = nullptr;  // the grid's lower right corner: rows left out
  QMenu* rowMenu = nullptr;
  QAction* watchSeatsAction = nullptr;  // 有票提醒
  QAction* seatChartAction = nullptr;   // 余票走势
  QAction* bookingAction = nullptr;     // 去购票

  QAction* longerTicketAction = nullptr;  // 买长乘短
  QAction* transferAction = nullptr;      // 中转
  // The trains' stops read by the searches, kept for the program's run.
  const TrainStopsBookPtr stopsBook_ = std::make_shared<TrainStopsBook>();
  Callout* pinyinHint = nullptr;
  TextLabel* pinyinHintText = nullptr;
};

}  // namespace corvaly
