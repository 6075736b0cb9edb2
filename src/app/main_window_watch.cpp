// Seat watches in the shell: the tray item and the footer line while they
// run (with the sites cooling down), and what a hit shows and runs.

#include <QAction>

#include "app/main_window.h"
#include "core/gbk.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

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

void MainWindow::seatsFound(const SeatWatchJob& job, const std::vector<SeatHit>& hits) {
  const QString title = QStringLiteral("有票提醒 %1").arg(toQString(job.date));
  const QString text = hitLines(hits);
  // One notice per watch: a later hit replaces the earlier one.
  giveNotice(QStringLiteral("watch ") + toQString(job.address) + QLatin1Char(' ') + toQString(job.date),
             title, text);
  alerts_->alert(QStringLiteral("watch"), seatHitRows(hits, job.date));
}

void MainWindow::showWatchState() {
  stopWatchesAction->setVisible(watches_->count() > 0);
  QStringList parts;
  if (watches_->count() > 0) {
    const QDateTime last = watches_->lastPassEnded();
    parts << QStringLiteral("有票提醒 %1 个").arg(watches_->count())
          << (last.isValid() ? QStringLiteral("上次查询 %1").arg(last.toString(QStringLiteral("HH:mm:ss")))
                             : QStringLiteral("正在查询"));
  }
  // The sites that refused keep every watch waiting: said with their end.
  for (const auto& [host, coolDown] : scheduler_->coolDowns())
    parts << QString::fromStdString(coolDownText(host, coolDown));
  if (!alertFailure_.isEmpty()) parts << alertFailure_;
  if (!historyProblem_.isEmpty()) parts << historyProblem_;
  watchStateLabel->setText(fromQString(parts.join(QStringLiteral(" · "))));
  watchStateLabel->setVisible(!parts.isEmpty());
}

}  // namespace corvaly
