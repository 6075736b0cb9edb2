// SPDX-License-Identifier: GPL-3.0-or-later
// How the window tells the user of news while it may be hidden or out of
// sight: through the desktop's notification service where there is one,
// else as a balloon at the tray icon, else as a notice over the window, one
// per source that later news of the same source updates. A watch's notice
// leads to the watch list, where its hit rows stand whole, and, 去购票, to
// the purchase page of its first hit. And the question
// before quitting while watches or a collection run.

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "app/desktop_notices.h"
#include "app/main_window.h"
#include "notify/alert_message.h"
#include "notify/ringer.h"
#include "resale/ui/resale_view.h"

namespace corvaly {

namespace {

// Balloons stay this long; notification servers treat very short timeouts
// as "vanish at once".
constexpr int kBalloonMilliseconds = 10000;
// Notices over the window stand this far apart, so that none hides another.
constexpr int kNoticeStep = 28;
// Room beside the title in a notice's frame (icon and buttons of the title bar).
constexpr int kTitleMargin = 120;

}  // namespace

void MainWindow::giveNotice(const QString& key, const QString& title, const QString& text) {
  QList<NoticeAction> actions;
  if (isHitNoticeKey(key)) actions << NoticeAction{QStringLiteral("default"), QStringLiteral("查看全部")};
  if (bookingPages_.contains(key)) actions << NoticeAction{kBookAction, QStringLiteral("去购票")};
  if (desktopNotices_->serviceAvailable())
    desktopNotices_->show(key, title, text, actions);
  else
    giveNoticeHere(key, title, text);
  emit noticeGiven(title, text);
}

// Also where the notification service refused a notice.
void MainWindow::giveNoticeHere(const QString& key, const QString& title, const QString& text) {
  if (trayAvailable_) {
    lastBalloonKey_ = key;
    trayIcon->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMilliseconds);
  } else {
    showWindowNotice(key, title, text);
  }
}

void MainWindow::showWindowNotice(const QString& key, const QString& title, const QString& text) {
  QPointer<QMessageBox>& notice = windowNotices_[key];
  if (!notice) {
    notice = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::NoButton, this);
    notice->setObjectName(QStringLiteral("windowNotice"));
    if (isHitNoticeKey(key)) {
      QPushButton* all = notice->addButton(QStringLiteral("查看全部"), QMessageBox::ActionRole);
      all->setObjectName(QStringLiteral("seeAllHitsButton"));
      connect(all, &QAbstractButton::clicked, this, &MainWindow::openWatchList);
    }
    if (bookingPages_.contains(key)) {
      QPushButton* book = notice->addButton(QStringLiteral("去购票"), QMessageBox::ActionRole);
      book->setObjectName(QStringLiteral("bookHitButton"));
      // A button closes the box; the page of the notice's latest hits opens.
      connect(book, &QAbstractButton::clicked, this,
              [this, key] { openWebPage(bookingPages_.value(key), urlOpener_); });
    }
    notice->addButton(QStringLiteral("知道了"), QMessageBox::AcceptRole);
    // 知道了, or the notice closed, acknowledges it: its ring ends.
    connect(notice, &QDialog::finished, ringer_, [this, key] { ringer_->stop(key); });
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setModal(false);
    notice->adjustSize();
    int open = 0;
    for (const QPointer<QMessageBox>& other : std::as_const(windowNotices_))
      if (other && other != notice && other->isVisible()) ++open;
    notice->move(geometry().center() - notice->rect().center() + QPoint(open, open) * kNoticeStep);
  }
  notice->setWindowTitle(title);
  notice->setText(text);
  // The box sizes itself to its text alone; the title, with the watch's
  // name, is given its room too.
  notice->setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }")
                            .arg(notice->fontMetrics().horizontalAdvance(title) + kTitleMargin));
  notice->show();
  notice->raise();
}

bool MainWindow::userAgreesToQuit() {
  const int watches = watches_->runner().runningCount();
  const bool collecting = resaleView->stoppable();
  if (!settings().askBeforeQuit || (watches == 0 && !collecting)) return true;
  QStringList running;
  if (watches > 0) running << QStringLiteral("%1 个有票提醒").arg(watches);
  if (collecting) running << QStringLiteral("搜票");
  QMessageBox question(
      QMessageBox::Question, applicationTitle(),
      QStringLiteral("%1正在进行，退出后将停止。确定退出吗？").arg(running.join(QStringLiteral("和"))),
      QMessageBox::NoButton, this);
  question.setObjectName(QStringLiteral("quitQuestion"));
  QPushButton* quit = question.addButton(QStringLiteral("退出"), QMessageBox::AcceptRole);
  question.setDefaultButton(question.addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
  question.exec();
  return question.clickedButton() == quit;
}

}  // namespace corvaly
