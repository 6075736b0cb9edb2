#pragma once
// The main window: the shell around the two work views. It lives for the
// whole run and holds the title strip, the header buttons that switch the
// views or open the other windows, the status overlay, the validation hint,
// the tray icon with its menu and the housekeeping tick. The views
// (remaining/ui/yp_view.h, resale/ui/sp_view.h) and the station suggestions
// reach it through ViewShell.
//
// Defined in app/ui/form_main.cpp, form_main_hints.cpp, form_main_tray.cpp,
// form_main_tick.cpp and form_main_watch.cpp. Each component's objectName is its name. Texts
// cross the toolkit as GBK.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "remaining/seat_watch.h"
#include "widgets/picture_list.h"
#include "widgets/view_shell.h"

class QAction;
class QDialog;
class QMenu;
class QSizeGrip;
class QSystemTrayIcon;
class QTimer;

namespace corvaly {

class BusyIndicator;
class Callout;
class CloseButton;
class ImageBox;
class PictureButton;
class ResaleView;
class StationSuggestions;
class TextLabel;
class RemainingView;

// The application title: the window's title and the one-instance name.
QString applicationTitle();

class MainWindow : public QWidget, public ViewShell {
  Q_OBJECT
 public:
  // Makes the window that a pending update opens; replaceable for tests.
  using UpdateWindowFactory = std::function<std::unique_ptr<QDialog>(MainWindow& owner)>;

  MainWindow(Settings settings, Clock clock, QWidget* parent = nullptr);
  ~MainWindow() override;

  const Settings& settings() const override { return settings_; }
  const Clock& clock() const override { return clock_; }
  const SharedStatePtr& sharedState() const override { return shared_; }
  const PictureList& pictures() const override { return vxImageList1; }
  void setUpdateWindowFactory(UpdateWindowFactory factory) { updateWindowFactory_ = std::move(factory); }

  // Read by the About window and the update check. The address of a newer
  // release is sharedState()->updateUrl, which the check's thread writes.
  const std::string versionText;  // GBK
  const std::int64_t builtInVersionDate;

  void tooltipTEXT(std::string_view gbkMessage, int picture, TextBox* box) override;
  void tooltipDATE(std::string_view gbkMessage, int picture, CalendarBox* box) override;
  void hideTooltip() override;
  void showStatus(std::string_view gbkMessage) override;
  void hideStatus() override;
  void reportStatusFailure(std::string_view gbkFailureText) override;
  bool statusShown() const override;
  void openTimetableForTrain(std::string_view gbkTrainNo) override;
  void startSeatWatch(const SeatWatchJob& job);
  AlertRunner& alertRunner() override { return *alerts_; }
  int seatWatchCount() const { return static_cast<int>(watches_.size()); }

  // Handlers of the shell.
  void TimerClearMTimer();
  void btn_ypClick();
  void btn_spClick();
  void BitmapButton5Click();  // 时刻表
  void BitmapButton4Click();  // 关于
  void BitmapButton6Click();  // 隐藏
  void CnTrayIcon1Click();
  void N7Click();
  void N9Click();   // 关于
  void N10Click();  // 退出
  void N11Click();  // 官方网站
  void N12Click();  // 停止有票提醒

  // A second start of the program asks this one to come forward; a window
  // hidden in the tray stays hidden.
  void comeForward();
  bool trayAvailable() const { return trayAvailable_; }

 signals:
  // The window has closed: the program ends.
  void closed();
  void balloonShown(const QString& title, const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormClose
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildTitleStrip();
  QWidget* buildHeader();
  QWidget* buildFooter();
  void buildStatusOverlay();
  void buildHints();
  void buildTray();

  void hideProgram();
  void showProgram();
  void setShownState(bool shown);
  void openUpdateWindow();
  void showAbout();
  void showView(QWidget* view);
  void showValidationHint(std::string_view gbkMessage, int picture, QWidget* control);
  // Seat watches (form_main_watch.cpp): their hits and the footer's line.
  void seatsFound(const SeatWatch& watch, const std::vector<SeatHit>& hits);
  void showNotice(const QString& title, const QString& text);
  void showWatchState();

  const Settings settings_;
  const Clock clock_;
  const SharedStatePtr shared_;
  UpdateWindowFactory updateWindowFactory_;
  bool trayAvailable_ = false;

  PictureList vxImageList1;

  TextLabel* Text_Title = nullptr;
  CloseButton* CloseButton1 = nullptr;
  PictureButton* btn_yp = nullptr;
  PictureButton* btn_sp = nullptr;
  PictureButton* BitmapButton5 = nullptr;  // 时刻表
  PictureButton* BitmapButton4 = nullptr;  // 关于
  PictureButton* BitmapButton6 = nullptr;  // 隐藏
  StationSuggestions* suggestions_ = nullptr;
  RemainingView* LayoutCenter_YP = nullptr;
  ResaleView* LayoutCenter_SP = nullptr;
  QWidget* RectangleMSG = nullptr;
  TextLabel* TextMSG = nullptr;
  BusyIndicator* AniIndicator_yp = nullptr;
  TextLabel* Text1 = nullptr;
  TextLabel* Text_watch = nullptr;  // the watches' count and last pass, or the alert command's failure
  QSizeGrip* SizeGrip1 = nullptr;
  QTimer* TimerClearM = nullptr;

  Callout* tooltip = nullptr;
  ImageBox* Image_tooltip = nullptr;
  TextLabel* tooltip_text = nullptr;

  QSystemTrayIcon* CnTrayIcon1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* N5 = nullptr;   // 终止搜票
  QAction* N7 = nullptr;   // 隐藏程序 / 显示程序; Tag 1 while hidden
  QAction* N9 = nullptr;   // 关于
  QAction* N11 = nullptr;  // 官方网站
  QAction* N10 = nullptr;  // 退出
  QAction* N12 = nullptr;  // 停止有票提醒, while watches run

  AlertRunner* alerts_ = nullptr;
  std::vector<SeatWatch*> watches_;  // children of the window
  QString alertFailure_;             // the last failure of the alert command
};

}  // namespace corvaly
