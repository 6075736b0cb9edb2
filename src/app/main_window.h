// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the shell around the two work views. It lives for the
// whole run and holds the title strip, the header buttons that switch the
// views or open the other windows, the status overlay, the validation hint,
// the tray icon with its menu, the seat watches and the housekeeping tick.
// The views (remaining/ui/remaining_view.h, resale/ui/resale_view.h) and the
// station suggestions reach it through ViewShell and their signals.
//
// Defined in main_window.cpp, main_window_hints.cpp, main_window_tray.cpp,
// main_window_tick.cpp, main_window_watch.cpp and main_window_settings.cpp. Each component's objectName
// is its name. Texts cross the toolkit as GBK.

#include <QHash>
#include <QPointer>
#include <map>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/engine.h"
#include "update/update_check.h"
#include "views/view_shell.h"
#include "watch/saved_watch_list.h"
#include "watch/seat_watch.h"
#include "widgets/picture_list.h"

class QAction;
class QDialog;
class QMenu;
class QMessageBox;
class QSizeGrip;
class QSystemTrayIcon;
class QTimer;

namespace corvaly {

class BusyIndicator;
class Callout;
class ChannelDelivery;
class Ringer;
struct ChannelReport;
class FieldHint;
class DesktopNotices;
class CloseButton;
class ImageBox;
class PictureButton;
class ResaleView;
class StationSuggestions;
class WatchListWindow;
class TextLabel;
class RemainingView;

// The application title: the window's title and the one-instance name.
QString applicationTitle();

class MainWindow : public QWidget, public ViewShell {
  Q_OBJECT
 public:
  // Makes the window that offers a newer release; replaceable for tests.
  using UpdateWindowFactory =
      std::function<std::unique_ptr<QDialog>(MainWindow& owner, const ReleaseDescription& release)>;

  // The window of the engine the program made before it; the engine
  // outlives the window.
  explicit MainWindow(Engine& engine, QWidget* parent = nullptr);
  // The window with an engine of its own.
  MainWindow(Settings settings, Clock clock, QWidget* parent = nullptr);
  ~MainWindow() override;

  Engine& engine() { return engine_; }
  const Settings& settings() const override { return engine_.settings(); }
  const Clock& clock() const override { return engine_.clock(); }
  const SharedStatePtr& sharedState() const override { return engine_.sharedState(); }
  const PictureList& pictures() const override { return pictures_; }
  FetchScheduler& fetchScheduler() override { return engine_.scheduler(); }
  void setUpdateWindowFactory(UpdateWindowFactory factory) { updateWindowFactory_ = std::move(factory); }

  // Read by the About window and the update check.
  const std::string versionText;  // GBK
  const std::int64_t builtInVersionDate;

  void showFieldHint(std::string_view gbkMessage, int picture, TextBox* box) override;
  void showDateHint(std::string_view gbkMessage, int picture, CalendarBox* box) override;
  void hideFieldHint() override;
  void showStatus(std::string_view gbkMessage) override;
  void hideStatus() override;
  void reportStatusFailure(std::string_view gbkFailureText) override;
  bool statusShown() const override;
  void openTimetableForTrain(std::string_view gbkTrainNo) override;
  AlertRunner& alertRunner() override { return engine_.alerts(); }
  SavedWatchList& savedWatches() { return *watches_; }
  const Ringer& ringer() const { return *ringer_; }

  // Handlers of the shell.
  void housekeepingTick();
  // The update check found a newer release: the update window offers it.
  void offerRelease(const corvaly::ReleaseDescription& release);
  void showRemainingView();
  void showResaleView();
  void openTimetableWindow();
  void showAbout();
  // The settings window (main_window_settings.cpp); what it saves applies at once.
  void openSettings();
  // From now on the window, its views' next queries, the alert command and
  // the alert channels run with these; running seat watches keep theirs.
  void applySettings(const Settings& settings);
  void hideProgram();
  // The tray icon's click and the menu's 隐藏程序 / 显示程序.
  void toggleShown();
  void openHomePage();
  // The watch-list window, from the footer line, the tray menu and the grid.
  void openWatchList();

  // Tells the user of news (main_window_notices.cpp): through the desktop's
  // notification service, else the tray, else over the window. A notice
  // replaces the last one of the same key.
  void giveNotice(const QString& key, const QString& title, const QString& text);

  // Closes the window without the question (a quit signal).
  void quitWithoutAsking();

  // A second start of the program asks this one to come forward; a window
  // hidden in the tray stays hidden.
  void comeForward();
  bool trayAvailable() const { return trayAvailable_; }
  // The program is shown, not hidden in the tray.
  bool programShown() const { return programShown_; }

 signals:
  // The window has closed: the program ends.
  void closed();
  // A notice went to the notification service, the tray or the window.
  void noticeGiven(const QString& title, const QString& text);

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

  void showProgram();
  void setShownState(bool shown);
  void newPostsShown();
  void showNewPostsNotice();
  void showView(QWidget* view);
  // Seat watches (main_window_watch.cpp): the saved list, their hits, the
  // footer's line and the watch-list window.
  void buildWatches();
  // The list is served on a web page by another program: said once per page, with the page a click away.
  void offerServedPage();
  void seatsFound(const SeatWatchJob& job, const std::vector<SeatHit>& hits);
  void watchRequested(const std::string& from, const std::string& to, const std::string& date,
                      const RemainingTicketRow& row);
  // Notices without the service, and the quit question (main_window_notices.cpp).
  void giveNoticeHere(const QString& key, const QString& title, const QString& text);
  void showWindowNotice(const QString& key, const QString& title, const QString& text);
  bool userAgreesToQuit();
  void showWatchState();
  // The alert channels' last deliveries in the footer (main_window_settings.cpp).
  void showChannelReport(const ChannelReport& report);
  // The history: the engine keeps what the views fetch and collect and the
  // alerts delivered; 余票走势 reads it.
  void attachHistory();
  void openSeatChart(const std::string& from, const std::string& to, const std::string& date,
                     const std::string& trainNo);

  Engine& engine_;  // before the views, which use its scheduler
  UpdateWindowFactory updateWindowFactory_;
  bool trayAvailable_ = false;
  bool quitWithoutAsking_ = false;
  bool programShown_ = true;

  PictureList pictures_;

  TextLabel* titleLabel = nullptr;
  CloseButton* closeButton = nullptr;
  PictureButton* remainingViewButton = nullptr;
  PictureButton* resaleViewButton = nullptr;
  PictureButton* timetableButton = nullptr;  // 时刻表
  PictureButton* aboutButton = nullptr;      // 关于
  PictureButton* menuButton = nullptr;       // 菜单: the tray menu's items, also without a tray
  PictureButton* hideButton = nullptr;       // 隐藏
  StationSuggestions* suggestions_ = nullptr;
  RemainingView* remainingView = nullptr;
  ResaleView* resaleView = nullptr;
  QWidget* statusOverlay = nullptr;
  TextLabel* statusText = nullptr;
  BusyIndicator* statusIndicator = nullptr;
  ImageBox* statusFailurePicture = nullptr;  // in the indicator's place after a failure
  TextLabel* footerNotice = nullptr;
  TextLabel* watchStateLabel = nullptr;  // the watches' count and last pass, or the alert command's failure
  TextLabel* channelStateLabel = nullptr;  // each alert channel's last delivery
  QSizeGrip* sizeGrip = nullptr;
  QTimer* housekeepingTimer = nullptr;
  QTimer* newPostsNoticeTimer = nullptr;

  FieldHint* fieldHint = nullptr;

  QSystemTrayIcon* trayIcon = nullptr;
  QMenu* trayMenu = nullptr;
  QAction* stopResaleAction = nullptr;   // 终止搜票
  QAction* showHideAction = nullptr;     // 隐藏程序 / 显示程序
  QAction* settingsAction = nullptr;     // 设置
  QAction* aboutAction = nullptr;        // 关于
  QAction* homePageAction = nullptr;     // 官方网站
  QAction* quitAction = nullptr;         // 退出
  QAction* watchListAction = nullptr;    // 有票提醒: the watch-list window
  QAction* stopWatchesAction = nullptr;  // 停止有票提醒, while watches run: pauses them all

  Ringer* ringer_ = nullptr;  // the ringing watches' sound, until their notices are acknowledged
  DesktopNotices* desktopNotices_ = nullptr;
  QHash<QString, QPointer<QMessageBox>> windowNotices_;  // by the news' source
  QString lastBalloonKey_;  // the source of the tray's last balloon, which a click opens
  SavedWatchList* watches_ = nullptr;  // the engine's
  WatchListWindow* watchListWindow_ = nullptr;
  QString alertFailure_;      // the last failure of the alert command
  QString watchListFailure_;  // the watch list file could not be read or written
  QString servedPageOffered_;  // the page of the other program last offered
  struct ChannelState {
    QString text;  // "手机 已送达 08:30:00"
    bool arrived = false;
  };
  std::map<QString, ChannelState> channelStates_;  // each channel's last delivery, by name
  QString historyProblem_;            // the history's last trouble
};

}  // namespace corvaly
