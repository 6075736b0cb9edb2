// Seat watches in the shell: starting and stopping them, the tray item and
// the footer line while they run, and what a hit shows and runs.

#include <QAction>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include "app/main_window.h"
#include "core/gbk.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

constexpr int kBalloonMilliseconds = 10000;

// "K101 硬卧 5" for each hit, one a line.
QString hitLines(const std::vector<SeatHit>& hits) {
  QStringList lines;
  for (const SeatHit& hit : hits) {
    const SeatClass& seat = kSeatClasses[hit.seatClass];
    lines << QStringLiteral("%1 %2 %3")
                 .arg(toQString(hit.row.trainNo), QString::fromUtf8(seat.name),
                      toQString(hit.row.*seat.member));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

void MainWindow::startSeatWatch(const SeatWatchJob& job) {
  auto* watch = new SeatWatch(job, clock_, randomJitter(), this);
  watches_.push_back(watch);
  connect(watch, &SeatWatch::hitsFound, this,
          [this, watch](const std::vector<SeatHit>& hits) { seatsFound(*watch, hits); });
  connect(watch, &SeatWatch::passEnded, this, &MainWindow::showWatchState);
  watch->start();
  showWatchState();
}

void MainWindow::N12Click() {
  for (SeatWatch* watch : watches_) {
    watch->stop();
    watch->deleteLater();
  }
  watches_.clear();
  showWatchState();
}

void MainWindow::seatsFound(const SeatWatch& watch, const std::vector<SeatHit>& hits) {
  const QString title = QStringLiteral("有票提醒 %1").arg(toQString(watch.job().date));
  const QString text = hitLines(hits);
  if (trayAvailable_) {
    CnTrayIcon1->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMilliseconds);
    emit balloonShown(title, text);
  } else {
    showNotice(title, text);
  }
  alerts_->alert(QStringLiteral("watch"), seatHitRows(hits, watch.job().date));
}

// Where there is no notification area: a notice over the window that waits
// for nobody.
void MainWindow::showNotice(const QString& title, const QString& text) {
  auto* notice = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, this);
  notice->setObjectName(QStringLiteral("MessageBox_watch"));
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setModal(false);
  notice->show();
}

void MainWindow::showWatchState() {
  N12->setVisible(!watches_.empty());
  QStringList parts;
  if (!watches_.empty()) {
    QDateTime last;
    for (const SeatWatch* watch : watches_)
      if (watch->lastPassEnded().isValid() && (!last.isValid() || watch->lastPassEnded() > last))
        last = watch->lastPassEnded();
    parts << QStringLiteral("有票提醒 %1 个").arg(watches_.size())
          << (last.isValid() ? QStringLiteral("上次查询 %1").arg(last.toString(QStringLiteral("HH:mm:ss")))
                             : QStringLiteral("正在查询"));
  }
  if (!alertFailure_.isEmpty()) parts << alertFailure_;
  Text_watch->setText(fromQString(parts.join(QStringLiteral(" · "))));
  Text_watch->setVisible(!parts.isEmpty());
}

}  // namespace corvaly
