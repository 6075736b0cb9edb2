#pragma once
// The timetable window: a station-to-station query and a by-train query, each
// on a tab of its own with a read-only result grid, run on a worker and
// shown when the worker reports. Made anew for each use and shown modally.
//
// Components are public and named as the layout names them; each widget's
// objectName is its name. Texts cross the toolkit as GBK.

#include <QDialog>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared_state.h"
#include "timetable/timetable_workers.h"

class QPushButton;

namespace corvaly {

class BusyIndicator;
class CloseButton;
class ImageBox;
class PictureList;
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

  // Starts the by-train query for the text of Text_skb_train and returns at
  // once; the window need not be shown yet. An empty box shows the alert.
  void getCCInfo();

  void btn_skb_zzClick();
  void btn_skb_CCClick();

  // A worker has ended: its list goes into its grid and the worker's query
  // button works again; the overlay goes away, or shows the failure in the
  // alert view when the worker's fetch or cutting failed.
  void updateInfo_SKB_ZZ(const TimetableReport& report) override;
  void updateInfo_SKB_CC(const TimetableReport& report) override;

  // --- Components ---------------------------------------------------------
  QWidget* Rectangle1 = nullptr;
  TextLabel* Text1 = nullptr;
  CloseButton* CloseButton1 = nullptr;
  TabControl* TabControl1 = nullptr;

  QWidget* TabItem1 = nullptr;  // 站站查询
  TextBox* Text_skb_StartStation = nullptr;
  TextBox* TextBoxClearBtn2 = nullptr;  // the arrival station
  QPushButton* btn_skb_zz = nullptr;
  StringGrid* StringGrid_skb_zz = nullptr;

  QWidget* TabItem2 = nullptr;  // 车次查询
  TextBox* Text_skb_train = nullptr;
  QPushButton* btn_skb_CC = nullptr;
  StringGrid* StringGrid_skb_CC = nullptr;

  QWidget* Rectangle_MSG = nullptr;
  QWidget* Layout_skb_msg = nullptr;
  BusyIndicator* AniIndicator1 = nullptr;
  TextLabel* Text_MSG = nullptr;
  QWidget* Layout_skb_Alert = nullptr;
  ImageBox* Image_Alert = nullptr;
  TextLabel* text_alert_msg = nullptr;

 private:
  void buildPanel();
  QWidget* buildStationsPage();
  QWidget* buildTrainPage();
  void buildMessage();

  // Shows the alert for an address builder's error text and returns false,
  // or empties the grid and the list, disables the button, shows the busy
  // view and returns true.
  template <typename List>
  bool beginQuery(std::string_view address, StringGrid& grid, QPushButton* button,
                  List TimetableLists::*list);
  template <typename List>
  void showList(StringGrid& grid, const List& list);
  void workerEnded(QPushButton* button, const TimetableReport& report);
  // The alert view with a message (GBK, without its indent) and a picture
  // of the main window's picture list.
  void showAlert(std::string_view gbkMessage, int picture);
  void showBusy();
  // Shows the overlay with one of its two views, named by its message.
  void showMessage(QWidget* view, const TextLabel* message);
  TimetableJob job();

  std::string timetableHost_;
  FetchLimits limits_;
  SharedStatePtr state_;
  const PictureList& pictures_;
  // Shared with the running workers, so rows they cut after the window has
  // closed have somewhere to go.
  std::shared_ptr<TimetableLists> lists_;
};

}  // namespace corvaly
