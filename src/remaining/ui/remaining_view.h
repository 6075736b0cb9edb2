#pragma once
// The remaining-ticket view (余票): the four fields, the train-class boxes,
// the query button and the result grid, the one-time pinyin hint under the
// departure box, and the query whose pages its workers hand over here.
// The widget itself is LayoutCenter_YP; each component's objectName is its
// name.

#include <QWidget>
#include <string>

class QAction;
class QMenu;
class QPushButton;

#include "remaining/remaining_filter.h"
#include "remaining/remaining_query.h"
#include "remaining/seat_watch.h"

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

  void startYP();
  // A page worker's last word: redraws the grid unless the page belongs to an
  // older query. fetchFailed_YP comes first when the page failed.
  void updateInfo_YP(const RemainingPageReport& report) override;
  void fetchFailed_YP(const RemainingPageReport& report) override;

  const RemainingQueryState& ypQuery() const { return *query_; }

 signals:
  // A page worker's last word has been taken, whichever query it belongs to.
  void pageReported(unsigned queryId, int page);
  // The user asked to watch the selected train's seats; the main window
  // starts the watch.
  void seatWatchRequested(const SeatWatchJob& job);

 public:
  // The train-class letters whose rows the grid shows.
  const std::string& classFilter() const { return ypClassFilter; }

 private:
  void buildYpView();
  void buildPinyinHint();
  void connectYpView();

  // Redraws the grid from ypList through ypClassFilter.
  void updateInfo_YP();
  void btn_yp_startClick();
  void Text_yp_TrainKeyDown(int key);
  void Text_yp_StartStationKeyUp(int key);
  void Text_yp_ArriveStationKeyUp(int key);
  void CheckBox_yp_allClick();
  void CheckBox_yp_cjClick();
  void CheckBox_yp_dcClick();
  void CheckBox_yp_zdClick();
  void CheckBox_yp_tkClick();
  void CheckBox_yp_ksClick();
  void CheckBox_yp_pkClick();
  void CheckBox_yp_lkClick();
  void ypClassBoxClick(CheckBox* box);
  void StringGrid_yp_infoDblClick();
  // 有票提醒: watches the row's train in the classes the dialog ticks.
  void N_yp_watchClick();

  // The hints beside the fields.
  void Text_yp_StartStationEnterFocus();
  void Text_yp_StartStationKillFocus();
  void Text2Click();
  void Text_yp_ArriveStationKillFocus();
  void Text_yp_StartTimeKillFocus();

  ViewShell& shell_;
  const RemainingQueryStatePtr query_;
  RemainingTarget ypTarget_;     // where this view's page workers hand over
  bool ypFailureShown_ = false;  // the overlay holds the failure text
  std::string ypClassFilter{kInitialYpClassFilter};
  std::string ypAddress_;  // of the latest query, which a watch repeats
  std::string ypDate_;     // its travel date (GBK)

  TextBox* Text_yp_StartStation = nullptr;  // Tag 1 once the input hint is dismissed
  TextBox* Text_yp_ArriveStation = nullptr;
  CalendarBox* Text_yp_StartTime = nullptr;
  TextBox* Text_yp_Train = nullptr;
  CheckBox* CheckBox_yp_all = nullptr;
  CheckBox* CheckBox_yp_cj = nullptr;
  CheckBox* CheckBox_yp_dc = nullptr;
  CheckBox* CheckBox_yp_zd = nullptr;
  CheckBox* CheckBox_yp_tk = nullptr;
  CheckBox* CheckBox_yp_ks = nullptr;
  CheckBox* CheckBox_yp_pk = nullptr;
  CheckBox* CheckBox_yp_lk = nullptr;
  QPushButton* btn_yp_start = nullptr;
  StringGrid* StringGrid_yp_info = nullptr;
  QMenu* PopupMenu_yp = nullptr;
  QAction* N_yp_watch = nullptr;  // 有票提醒
  Callout* tooltiptemp = nullptr;
  TextLabel* Text2 = nullptr;
};

}  // namespace corvaly
