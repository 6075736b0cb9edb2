// The housekeeping tick, which keeps the process small, and what the window
// does when the workers' news reaches it: the new-posts balloon and the
// update window.

#include <malloc.h>

#include <QCoreApplication>
#include <QDialog>
#include <QSystemTrayIcon>

#include "app/main_window.h"
#include "resale/ui/resale_view.h"

namespace corvaly {

namespace {

// Balloons stay this long; notification servers treat very short timeouts
// as "vanish at once".
constexpr int kBalloonMilliseconds = 10000;

}  // namespace

void MainWindow::housekeepingTick() {
  malloc_trim(0);
  QCoreApplication::processEvents();
}

// Each board's report may bring news of its own; the reports of one pass
// share one balloon.
void MainWindow::newPostsShown() {
  if (resaleView->alertWanted() && !newPostsBalloonTimer->isActive()) newPostsBalloonTimer->start();
}

void MainWindow::showNewPostsBalloon() {
  const QString title = QStringLiteral("Corvaly提示");
  const QString text = QStringLiteral("搜集到新的火车票转让信息，请及时查看！！");
  trayIcon->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMilliseconds);
  emit balloonShown(title, text);
}

void MainWindow::offerRelease(const ReleaseDescription& release) {
  const std::unique_ptr<QDialog> window = updateWindowFactory_(*this, release);
  if (window) window->exec();
}

}  // namespace corvaly
