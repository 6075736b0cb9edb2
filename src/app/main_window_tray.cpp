// The tray icon and its menu, hiding and showing the program, the About
// window, the home page and stopping the resale collection.

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QUrl>

#include "app/main_window.h"
#include "resale/ui/resale_view.h"
#include "widgets/named.h"
#include "widgets/picture_button.h"
#include "widgets/picture_list.h"
#include "widgets/visual_tag.h"

namespace corvaly {

namespace {

bool isWebAddress(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}  // namespace

void MainWindow::buildTray() {
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  N5 = addMenuItem(PopupMenu2, "N5", "终止搜票");
  N5->setEnabled(false);
  // The resale view decides when collecting may be stopped from here.
  connect(LayoutCenter_SP, &ResaleView::trayStopEnabledChanged, N5, &QAction::setEnabled);
  connect(N5, &QAction::triggered, LayoutCenter_SP, &ResaleView::stopFromTray);
  N12 = addMenuItem(PopupMenu2, "N12", "停止有票提醒");
  N12->setVisible(false);
  PopupMenu2->addSeparator();
  N7 = addMenuItem(PopupMenu2, "N7", "隐藏程序");
  setTag(N7, 0);
  PopupMenu2->addSeparator();
  N9 = addMenuItem(PopupMenu2, "N9", "关于");
  N11 = addMenuItem(PopupMenu2, "N11", "官方网站");
  N10 = addMenuItem(PopupMenu2, "N10", "退出");

  CnTrayIcon1 = new QSystemTrayIcon(this);
  CnTrayIcon1->setObjectName(QStringLiteral("CnTrayIcon1"));
  CnTrayIcon1->setIcon(windowIcon());
  CnTrayIcon1->setToolTip(windowTitle());
  CnTrayIcon1->setContextMenu(PopupMenu2);

  // Without a notification area nothing could bring a hidden window back.
  trayAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
  BitmapButton6->setEnabled(trayAvailable_);
  N7->setEnabled(trayAvailable_);
  if (trayAvailable_) CnTrayIcon1->show();

  connect(CnTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) CnTrayIcon1Click();
  });
  connect(N7, &QAction::triggered, this, &MainWindow::N7Click);
  connect(N9, &QAction::triggered, this, &MainWindow::N9Click);
  connect(N11, &QAction::triggered, this, &MainWindow::N11Click);
  connect(N10, &QAction::triggered, this, &MainWindow::N10Click);
  connect(N12, &QAction::triggered, this, &MainWindow::N12Click);
}

void MainWindow::setShownState(bool shown) {
  setTag(N7, shown ? 0 : 1);
  N7->setText(shown ? QStringLiteral("隐藏程序") : QStringLiteral("显示程序"));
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

void MainWindow::BitmapButton6Click() { hideProgram(); }

void MainWindow::N7Click() {
  if (tagOf(N7) == 1)
    showProgram();
  else
    hideProgram();
}

void MainWindow::CnTrayIcon1Click() { N7Click(); }

void MainWindow::N9Click() { showAbout(); }

void MainWindow::N10Click() { close(); }

void MainWindow::N11Click() {
  const QUrl home(QString::fromStdString(settings_.homePage));
  if (isWebAddress(home)) QDesktopServices::openUrl(home);
}

void MainWindow::comeForward() {
  if (tagOf(N7) == 1) return;
  showProgram();
}

}  // namespace corvaly
