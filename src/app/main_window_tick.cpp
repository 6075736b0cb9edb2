// The housekeeping tick: keeps the process small and turns the flags that
// workers raise into windows and notifications on the interface thread.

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

void trimWorkingSet() {
  malloc_trim(0);
  QCoreApplication::processEvents();
}

}  // namespace

void MainWindow::housekeepingTick() {
  trimWorkingSet();

  // Cleared before the window opens: ticks during its modal loop see 0.
  if (shared_->updateAvailable.exchange(0) != 0) openUpdateWindow();

  if (shared_->newResaleFound.load() != 0) {
    if (resaleView->alertWanted()) {
      const QString title = QStringLiteral("Corvaly提示");
      const QString text = QStringLiteral("搜集到新的火车票转让信息，请及时查看！！");
      trayIcon->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMilliseconds);
      emit balloonShown(title, text);
    }
    shared_->newResaleFound.store(0);
  }
}

void MainWindow::openUpdateWindow() {
  const std::unique_ptr<QDialog> window = updateWindowFactory_(*this);
  if (window) window->exec();
}

}  // namespace corvaly
