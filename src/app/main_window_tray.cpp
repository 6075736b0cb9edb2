// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon and its menu (also opened from the window's 菜单), hiding
// and showing the program, the settings and About windows, the home page and
// stopping the resale collection.

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QUrl>

#include "app/main_window.h"
#include "notify/alert_message.h"
#include "notify/ringer.h"
#include "resale/ui/resale_view.h"
#include "widgets/named.h"
#include "widgets/picture_button.h"
#include "widgets/picture_list.h"

namespace corvaly {

namespace {

bool isWebAddress(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}  // namespace

void MainWindow::buildTray() {
  trayMenu = new QMenu(this);
  trayMenu->setObjectName(QStringLiteral("trayMenu"));
  stopResaleAction = addMenuItem(trayMenu, "stopResaleAction", "终止搜票");
  stopResaleAction->setEnabled(false);
  // The resale view decides when collecting may be stopped from here.
  connect(resaleView, &ResaleView::trayStopEnabledChanged, stopResaleAction, &QAction::setEnabled);
  connect(stopResaleAction, &QAction::triggered, resaleView, &ResaleView::stopFromTray);
  watchListAction = addMenuItem(trayMenu, "watchListAction", "有票提醒");
  stopWatchesAction = addMenuItem(trayMenu, "stopWatchesAction", "停止有票提醒");
  stopWatchesAction->setVisible(false);
  trayMenu->addSeparator();
  showHideAction = addMenuItem(trayMenu, "showHideAction", "隐藏程序");
  trayMenu->addSeparator();
  settingsAction = addMenuItem(trayMenu, "settingsAction", "设置");
  aboutAction = addMenuItem(trayMenu, "aboutAction", "关于");
  homePageAction = addMenuItem(trayMenu, "homePageAction", "官方网站");
  quitAction = addMenuItem(trayMenu, "quitAction", "退出");

  trayIcon = new QSystemTrayIcon(this);
  trayIcon->setObjectName(QStringLiteral("trayIcon"));
  trayIcon->setIcon(windowIcon());
  trayIcon->setToolTip(windowTitle());
  trayIcon->setContextMenu(trayMenu);

  // Without a notification area nothing could bring a hidden window back.
  trayAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
  hideButton->setEnabled(trayAvailable_);
  showHideAction->setEnabled(trayAvailable_);
  if (trayAvailable_) {
    trayIcon->show();
  } else {
    const QString why = QStringLiteral("桌面没有系统托盘，隐藏后无法找回窗口，所以不能隐藏");
    hideButton->setToolTip(why);
    hideButton->setAccessibleDescription(why);
  }

  // The same items from the window, for desktops without a tray.
  connect(menuButton, &QAbstractButton::clicked, this,
          [this] { trayMenu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height()))); });

  connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) toggleShown();
  });
  // A watch's balloon leads to the watch list, which shows all its hits.
  connect(trayIcon, &QSystemTrayIcon::messageClicked, this, [this] {
    ringer_->stop(lastBalloonKey_);
    if (isHitNoticeKey(lastBalloonKey_)) openWatchList();
  });
  connect(showHideAction, &QAction::triggered, this, &MainWindow::toggleShown);
  connect(settingsAction, &QAction::triggered, this, &MainWindow::openSettings);
  connect(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
  connect(homePageAction, &QAction::triggered, this, &MainWindow::openHomePage);
  connect(quitAction, &QAction::triggered, this, &QWidget::close);
  connect(watchListAction, &QAction::triggered, this, &MainWindow::openWatchList);
  connect(stopWatchesAction, &QAction::triggered, watches_, &SavedWatchList::pauseAll);
}

void MainWindow::setShownState(bool shown) {
  programShown_ = shown;
  showHideAction->setText(shown ? QStringLiteral("隐藏程序") : QStringLiteral("显示程序"));
}

void MainWindow::hideProgram() {
  // A hidden top-level window has no taskbar entry; only the tray icon stays.
  hide();
  setShownState(false);
}

void MainWindow::showProgram() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  setShownState(true);
}

void MainWindow::toggleShown() {
  if (!programShown_)
    showProgram();
  else
    hideProgram();
}

void MainWindow::openHomePage() {
  const QUrl home(QString::fromStdString(settings().homePage));
  if (isWebAddress(home)) QDesktopServices::openUrl(home);
}

void MainWindow::comeForward() {
  if (!programShown_) return;
  showProgram();
}

}  // namespace corvaly
