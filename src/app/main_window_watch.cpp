// SPDX-License-Identifier: GPL-3.0-or-later
// Seat watches in the shell: the saved list, resumed at start; the
// watch-list window; the tray items and the footer line (with the sites
// cooling down); what a hit shows and runs.

#include <QAction>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "app/main_window.h"
#include "core/gbk.h"
#include "core/quiet_hours.h"
#include "fetch/host_pace.h"
#include "notify/alert_message.h"
#include "notify/ringer.h"
#include "remaining/booking_address.h"
#include "remaining/ui/remaining_view.h"
#include "watch/ui/watch_list_window.h"
#include "watch/watch_store.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

// "12-24 K101 硬卧 5" for each hit.
QStringList hitLines(const std::string& date, const std::vector<SeatHit>& hits) {
  QStringList lines;
  for (const SeatHit& hit : hits) lines << seatHitLine(hit, date);
  return lines;
}

}  // namespace

void MainWindow::buildWatches() {
  watches_ = &engine_.openSavedWatches(watchListPath(settings()));
  watchListFailure_ = watches_->faultNote();
  watchListWindow_ = new WatchListWindow(*watches_, pictures_, clock(), this);
  connect(remainingView, &RemainingView::watchRequested, this, &MainWindow::watchRequested);
  connect(remainingView, &RemainingView::bookingPageRequested, this, &MainWindow::openBookingPage);
  connect(watchListWindow_, &WatchListWindow::seatChartRequested, this, &MainWindow::openSeatChart);
  connect(watchListWindow_, &WatchListWindow::bookingPageRequested, this, &MainWindow::openBookingPage);
  connect(&engine_, &Engine::hitsFound, this, &MainWindow::seatsFound);
  connect(watches_, &SavedWatchList::changed, this, &MainWindow::showWatchState);
  connect(watches_, &SavedWatchList::changed, this, &MainWindow::offerServedPage);
  // Once the window is up, not before it.
  QTimer::singleShot(0, this, &MainWindow::offerServedPage);
  connect(watches_, &SavedWatchList::failed, this, [this](const QString& message) {
    watchListFailure_ = message;
    showWatchState();
  });
}

void MainWindow::openWatchList() { watchListWindow_->open(); }

void MainWindow::offerServedPage() {
  const std::optional<WatchRunHolder>& elsewhere = watches_->runElsewhere();
  const QString page = elsewhere ? elsewhere->page : QString();
  // Only a web page is opened, whatever else the lock's file may say.
  const QUrl url(page, QUrl::StrictMode);
  const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
  if (!web || page == servedPageOffered_) return;
  servedPageOffered_ = page;
  auto* offer = new QMessageBox(QMessageBox::Information, QStringLiteral("有票提醒"),
                                QStringLiteral("有票提醒列表正由 corvaly-cli serve 运行，并在网页 %1 上提供。\n"
                                               "本程序只显示列表、保存修改，不再查询。打开网页吗？")
                                    .arg(page),
                                QMessageBox::NoButton, this);
  offer->setObjectName(QStringLiteral("servedPageOffer"));
  offer->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* open = offer->addButton(QStringLiteral("打开网页"), QMessageBox::AcceptRole);
  offer->addButton(QStringLiteral("不用了"), QMessageBox::RejectRole);
  connect(open, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(url); });
  offer->open();
}

void MainWindow::watchRequested(const std::string& from, const std::string& to, const std::string& date,
                                const RemainingTicketRow& row) {
  watchListWindow_->addWatch(from, to, date, row.trainNo, soldSeatClasses(row));
}

void MainWindow::openBookingPage(const std::string& from, const std::string& to, const std::string& date,
                                 const std::string& train) {
  if (const std::optional<std::string> address = trainBookingAddress(
          settings().bookingAddress, settings().remainingTicketHost, from, to, date, train))
    openWebPage(*address, urlOpener_);
}

void MainWindow::seatsFound(const SeatWatchJob& job, const std::vector<SeatHit>& hits) {
  const HitNotice notice = hitNotice(toQString(job.name), hitLines(job.date, hits));
  // 去购票 of the notice leads to its first hit's train.
  const std::optional<std::string> booking =
      hits.empty() ? std::nullopt
                   : trainBookingAddress(settings().bookingAddress, settings().remainingTicketHost,
                                         job.fromStation, job.toStation, job.date, hits.front().row.trainNo);
  if (booking)
    bookingPages_.insert(notice.key, *booking);
  else
    bookingPages_.remove(notice.key);
  giveNotice(notice.key, notice.title, notice.text);
  const SavedWatch* watch = findWatch(watches_->watches(), job.name);
  if (watch && watch->ringMinutes) ringer_->start(notice.key, *watch->ringMinutes, watch->ringInQuietHours);
}

void MainWindow::showWatchState() {
  const int running = watches_->runner().runningCount();
  stopWatchesAction->setVisible(running > 0);
  QStringList parts;
  if (!watches_->watches().empty()) {
    const QDateTime last = watches_->runner().seatWatches().lastPassEnded();
    // Run by another program, the watches count there; the list window says which.
    parts << (watches_->runElsewhere() ? QStringLiteral("有票提醒由另一个 Corvaly 运行")
                                       : QStringLiteral("有票提醒 %1 个").arg(running));
    // Quiet hours hold every pass: nothing is being queried then.
    const PaceWait wait = engine_.scheduler().waitFor(settings().remainingTicketHost);
    if (running > 0 && wait.kind == PaceWaitKind::QuietHours)
      parts << quietHoursNote(wait.until);
    else if (running > 0)
      parts << (last.isValid() ? QStringLiteral("上次查询 %1").arg(last.toString(QStringLiteral("HH:mm:ss")))
                               : QStringLiteral("正在查询"));
  }
  // The watches' site, refusing, keeps every watch waiting: said with its
  // end. Other sites (the resale boards', which 搜票 names) are counted, so
  // that the line keeps its room; the tooltip names each.
  const std::string watchesHost = paceHostOf(settings().remainingTicketHost);
  QStringList coolDowns;
  int otherSites = 0;
  for (const auto& [host, coolDown] : engine_.scheduler().coolDowns()) {
    coolDowns << QString::fromStdString(coolDownText(host, coolDown));
    if (host == watchesHost)
      parts << coolDowns.back();
    else
      ++otherSites;
  }
  if (otherSites > 0) parts << QStringLiteral("另有 %1 个网站限制访问").arg(otherSites);
  watchStateLabel->setToolTip((QStringList{QStringLiteral("打开有票提醒列表")} << coolDowns).join(QLatin1Char('\n')));
  if (!watchListFailure_.isEmpty()) parts << QStringLiteral("提醒列表无法读取或保存，详见有票提醒窗口");
  if (!alertFailure_.isEmpty()) parts << alertFailure_;
  if (!historyProblem_.isEmpty()) parts << historyProblem_;
  watchStateLabel->setText(fromQString(parts.join(QStringLiteral(" · "))));
  watchStateLabel->setVisible(!parts.isEmpty());
}

}  // namespace corvaly
