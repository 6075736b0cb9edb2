#pragma once
// The main window. It lives for the whole run, owns the state the workers
// share, shows one of two work views and keeps the tray icon and the
// housekeeping tick.
//
// One class, its member functions defined beside the subsystem they serve:
//   app/ui/form_main.cpp, form_main_tray.cpp, form_main_tick.cpp  the shell
//   remaining/ui/yp_view_layout.cpp   components of the remaining-ticket view
//   resale/ui/sp_view_layout.cpp      components of the resale view
//   stations/ui/form_main_hints.cpp   the field hints
// The views' behaviour (queries, filters, suggestions, collection) lives in
// files beside those layouts.
//
// Components are public and named as the layout names them; each widget's
// objectName is its name. Texts cross the toolkit as GBK.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/clock.h"
#include "app/settings.h"
#include "app/shared_state.h"
#include "app/ui/picture_list.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_query.h"

class QAction;
class QDialog;
class QMenu;
class QPushButton;
class QSizeGrip;
class QSystemTrayIcon;
class QTimer;

namespace corvaly {

class BusyIndicator;
class CalendarBox;
class Callout;
class CheckBox;
class CloseButton;
class ComboBox;
class Expander;
class ImageBox;
class PictureButton;
class StringGrid;
class StringListBox;
class TextBox;
class TextLabel;

// The application title: the window's title and the one-instance name.
QString applicationTitle();

// Indexes into vxImageList1.
enum Picture : int { kPictureArrow = 0, kPicturePause = 1, kPicturePuzzled = 2, kPictureSad = 3, kPictureGrin = 4 };

class TFormMain : public QWidget {
  Q_OBJECT
 public:
  // Makes the window that a pending update opens; replaceable for tests.
  using UpdateWindowFactory = std::function<std::unique_ptr<QDialog>(TFormMain& owner)>;

  TFormMain(Settings settings, Clock clock, QWidget* parent = nullptr);
  ~TFormMain() override;

  const SharedStatePtr& sharedState() const { return shared_; }
  const Settings& settings() const { return settings_; }
  const Clock& clock() const { return clock_; }
  void setUpdateWindowFactory(UpdateWindowFactory factory) { updateWindowFactory_ = std::move(factory); }

  // Fields read by the About window and the update check. The address of a
  // newer release is sharedState()->updateUrl, which the check's thread writes.
  std::string versionText;  // GBK
  std::int64_t builtInVersionDate = 0;

  // The status overlay.
  void showStatus(std::string_view gbkMessage);  // message shown, indicator spinning
  void hideStatus();
  void reportStatusFailure(std::string_view gbkFailureText);  // indicator stopped, overlay stays

  // The validation hint beside a text box or a date box, with a picture of
  // vxImageList1; the focus goes to the box.
  void tooltipTEXT(std::string_view gbkMessage, int picture, TextBox* box);
  void tooltipDATE(std::string_view gbkMessage, int picture, CalendarBox* box);

  // Puts a floating widget (a hint, the suggestion list) at a control's
  // top-left corner plus offset. Floating widgets are children of the window
  // itself, so that no view clips them.
  void placeAtControl(QWidget* floating, QWidget* control, QPoint offset);

  // Handlers of the shell.
  void TimerClearMTimer();
  void btn_ypClick();
  void btn_spClick();
  void BitmapButton5Click();  // 时刻表, timetable/ui/form_main_timetable.cpp
  void BitmapButton4Click();  // 关于
  void BitmapButton6Click();  // 隐藏
  void CnTrayIcon1Click();
  void N7Click();
  void N9Click();   // 关于
  void N10Click();  // 退出
  void N11Click();  // 官方网站

  // A second start of the program asks this one to come forward; a window
  // hidden in the tray stays hidden.
  void comeForward();
  bool trayAvailable() const { return trayAvailable_; }

  // The queries of the two views, defined with their views' behaviour.
  void startYP();
  void startSP();

  // Runs for every event of the application before it is delivered (the
  // suggestion list hides itself on a press elsewhere); never consumes it.
  std::function<void(QObject* watched, QEvent* event)> appMessageHook;

  // --- Station suggestions (stations/ui/form_main_autocomplete.cpp) ---------
  // Wires the four station boxes and autoBox, gives autoBox its look, and
  // sets appMessageHook.
  void connectAutoComplete();
  // Key released in a station box: rebuild autoBox; Enter moves on to the
  // arrival box or starts the view's query.
  void Text_yp_StartStationKeyUp(int key);
  void Text_yp_ArriveStationKeyUp(int key);
  void Text_sp_StartStationKeyUp(int key);
  void Text_sp_ArriveStationKeyUp(int key);
  void autoBoxChange();
  void autoBoxClick();
  void autoBoxKeyDown(int key);
  void stationBoxKeyUp(TextBox* box, int key);
  // The box of the last key release, which autoBox writes into.
  TextBox* currentStationBox = nullptr;
  // Enter in Text_sp_ArriveStation calls this; the resale view sets it to
  // its startSP.
  std::function<void()> startSPHandler;
  // --- end of station suggestions --------------------------------------------

  // --- Remaining-ticket view (remaining/ui/form_main_yp.cpp) -----------------
  // Wires the view's button, train box, class boxes and grid.
  void connectYpView();
  // A page worker's last word: redraws the grid unless the page belongs to an
  // older query. fetchFailed_YP comes first when the page failed.
  void updateInfo_YP(const YpPageReport& report);
  void fetchFailed_YP(const YpPageReport& report);
  // Redraws the grid from ypList through ypClassFilter.
  void updateInfo_YP();
  void btn_yp_startClick();
  void Text_yp_TrainKeyDown(int key);
  void CheckBox_yp_allClick();
  void CheckBox_yp_cjClick();
  void CheckBox_yp_dcClick();
  void CheckBox_yp_zdClick();
  void CheckBox_yp_tkClick();
  void CheckBox_yp_ksClick();
  void CheckBox_yp_pkClick();
  void CheckBox_yp_lkClick();
  void StringGrid_yp_infoDblClick();
  // The train-class letters whose rows the grid shows.
  std::string ypClassFilter{kInitialYpClassFilter};

 private:
  void ypClassBoxClick(CheckBox* box);
  YpTarget ypTarget_;            // where this window's page workers hand over
  bool ypFailureShown_ = false;  // the overlay holds the failure text

 public:
  // --- end of remaining-ticket view ------------------------------------------

  // --- Components ---------------------------------------------------------
  PictureList vxImageList1;

  TextLabel* Text_Title = nullptr;
  CloseButton* CloseButton1 = nullptr;
  PictureButton* btn_yp = nullptr;
  PictureButton* btn_sp = nullptr;
  PictureButton* BitmapButton5 = nullptr;  // 时刻表
  PictureButton* BitmapButton4 = nullptr;  // 关于
  PictureButton* BitmapButton6 = nullptr;  // 隐藏
  QWidget* LayoutCenter_YP = nullptr;
  QWidget* LayoutCenter_SP = nullptr;
  QWidget* RectangleMSG = nullptr;
  TextLabel* TextMSG = nullptr;
  BusyIndicator* AniIndicator_yp = nullptr;
  TextLabel* Text1 = nullptr;
  QSizeGrip* SizeGrip1 = nullptr;
  QTimer* TimerClearM = nullptr;
  QTimer* Timer_SP_Loop = nullptr;

  QSystemTrayIcon* CnTrayIcon1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* N5 = nullptr;   // 终止搜票
  QAction* N7 = nullptr;   // 隐藏程序 / 显示程序; Tag 1 while hidden
  QAction* N9 = nullptr;   // 关于
  QAction* N11 = nullptr;  // 官方网站
  QAction* N10 = nullptr;  // 退出

  // Remaining-ticket view.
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

  // Resale view.
  Expander* Expander1 = nullptr;
  TextBox* Text_sp_StartStation = nullptr;
  TextBox* Text_sp_ArriveStation = nullptr;
  TextBox* text_train_sp = nullptr;
  ComboBox* sp_seatType = nullptr;
  CalendarBox* Text_sp_StartTime = nullptr;
  CheckBox* isAutoSP = nullptr;
  CheckBox* isAlert = nullptr;
  PictureButton* btn_sp_start = nullptr;  // Tag 0 idle, 1 collecting
  TextLabel* Text4 = nullptr;
  StringGrid* StringGrid_SP_info = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N1 = nullptr;  // 查看详细
  QAction* N2 = nullptr;  // 列车信息
  QAction* N3 = nullptr;  // separator
  QAction* N4 = nullptr;  // 删除旧信息

  // Suggestion list and hints.
  StringListBox* autoBox = nullptr;
  Callout* tooltip = nullptr;
  ImageBox* Image_tooltip = nullptr;
  TextLabel* tooltip_text = nullptr;
  Callout* tooltiptemp = nullptr;
  TextLabel* Text2 = nullptr;

 signals:
  // The window has closed: the program ends.
  void closed();
  void balloonShown(const QString& title, const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildTitleStrip();
  QWidget* buildHeader();
  QWidget* buildFooter();
  void buildStatusOverlay();
  void buildYpView();
  void buildSpView();
  void buildHints();
  void connectHints();
  void buildTray();
  void FormCreate();

  void hideProgram();
  void showProgram();
  void setShownState(bool shown);
  void openUpdateWindow();
  void showAbout();
  void showView(QWidget* view);

  // Hint handlers.
  void Text_yp_StartStationEnterFocus();
  void Text_yp_StartStationKillFocus();
  void Text2Click();
  void Text_yp_ArriveStationKillFocus();
  void Text_yp_StartTimeKillFocus();
  void Text_sp_ArriveStationKillFocus();
  void Text_sp_StartTimeKillFocus();

  Settings settings_;
  Clock clock_;
  SharedStatePtr shared_;
  UpdateWindowFactory updateWindowFactory_;
  bool trayAvailable_ = false;
};

}  // namespace corvaly
