// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timetable window: a station-to-station query and a by-train query, each
// on a tab of its own with a read-only result grid, run on a worker and
// shown when the worker reports. Made anew for each use and shown modally.
//
// Components are named by their role; each widget's objectName is its name.
// Texts cross the toolkit as GBK.

#include <QDialog>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared_state.h"
#include "timetable/timetable_worker.h"

class QLabel;
class QPushButton;

namespace corvaly {

class BusyIndicator;
class CloseButton;
class ImageBox;
class PictureList;
class StationSuggestions;
class StringGrid;
class TabControl;
class TextBox;
class TextLabel;

class TimetableWindow : public QDialog, public TimetableReceiver {
  Q_OBJECT
 public:
  // timetableHost and listLock's owner come from the main window, as does the
  // picture list of the alert, which must outlive the window.
  TimetableWindow(std::string timetableHost, SharedStatePtr state, const PictureList& pictures,
                  QWidget* owner, FetchLimits limits = {});
  ~TimetableWindow() override;

  // The 查  询 buttons: start the tab's query for the text of its boxes and
  // return at once; the window need not be shown yet. An empty box shows the
  // alert instead.
  void queryStations();
  void queryTrain();

  // A worker has ended: its list goes into its grid and the worker's query
  // button works again; the overlay goes away, or shows the failure in the
  // alert view when the worker's fetch or cutting failed.
  void timetableQueryEnded(const TimetableReport& report) override;

  // The 车次查询 tab, with the train number (GBK) in its box and its query started.
  void queryTrainNo(std::string_view gbkTrainNo);

 private:
  QWidget* panel = nullptr;
  TextLabel* titleLabel = nullptr;
  CloseButton* closeButton = nullptr;
  TabControl* queryTabs = nullptr;

  QWidget* stationsTab = nullptr;  // 站站查询
  TextBox* startStationBox = nullptr;
  TextBox* endStationBox = nullptr;                  // the arrival station
  StationSuggestions* stationSuggestions = nullptr;  // for both station boxes
  QPushButton* stationsQueryButton = nullptr;
  StringGrid* trainsGrid = nullptr;
  QLabel* trainsDroppedNote = nullptr;  // rows of its page left out

  QWidget* trainTab = nullptr;  // 车次查询
  TextBox* trainNoBox = nullptr;
  QPushButton* trainQueryButton = nullptr;
  StringGrid* stopsGrid = nullptr;
  QLabel* stopsDroppedNote = nullptr;

  QWidget* messagePanel = nullptr;
  QWidget* busyView = nullptr;
  BusyIndicator* busyIndicator = nullptr;
  TextLabel* busyText = nullptr;
  QWidget* alertView = nullptr;
  ImageBox* alertPicture = nullptr;
  TextLabel* alertText = nullptr;

  void buildPanel();
  QWidget* buildStationsTab();
  QWidget* buildTrainTab();
  void buildMessage();

  // Shows the alert when the kind's address builder refuses the query;
  // otherwise empties the grid and the kind's list, disables the button,
  // shows the busy view and starts the worker.
  template <typename Record>
  void startQuery(const TimetablePageKind<Record>& kind, const TimetableQuery& query, StringGrid& grid,
                  QPushButton* button);
  template <typename Record>
  void showList(const TimetablePageKind<Record>& kind, StringGrid& grid);
  // noRowsText (UTF-8) is shown when the site listed nothing.
  void workerEnded(QPushButton* button, const TimetableReport& report, std::string_view noRowsText);
  // The note under the kind's grid.
  QLabel& droppedNote(TimetableKind kind) const;
  // The alert view with a message (GBK, without its indent) and a picture
  // of the main window's picture list.
  void showAlert(std::string_view gbkMessage, int picture);
  void showBusy();
  // Shows the overlay with one of its two views, named by its message.
  void showMessage(QWidget* view, const TextLabel* message);
  TimetableJob job();

  std::string timetableHost_;
  // What is wrong with a user's description of each kind's page (UTF-8),
  // shown with its note; empty when nothing is.
  std::string stationsSiteProblem_;
  std::string trainSiteProblem_;
  std::string& siteProblem(TimetableKind kind);
  FetchLimits limits_;
  SharedStatePtr state_;
  const PictureList& pictures_;
  // Shared with the running workers, so rows they cut after the window has
  // closed have somewhere to go.
  std::shared_ptr<TimetableLists> lists_;
};

}  // namespace corvaly
