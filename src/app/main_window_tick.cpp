// SPDX-License-Identifier: GPL-3.0-or-later
// The housekeeping tick, which keeps the process small and the texts that
// follow the clock (quiet hours, the posts' ages) current (it runs no events
// of others: the event loop that runs it runs them), and what the window
// does when the workers' news reaches it: the new-posts notice and the
// update window.

#include <malloc.h>

#include <QDialog>

#include "app/main_window.h"
#include "resale/ui/resale_view.h"

namespace corvaly {

void MainWindow::housekeepingTick() {
  malloc_trim(0);
  showWatchState();
  resaleView->clockMoved();
}

// Each board's report may bring news of its own; the reports of one pass
// share one notice.
void MainWindow::newPostsShown() {
  if (resaleView->alertWanted() && !newPostsNoticeTimer->isActive()) newPostsNoticeTimer->start();
}

void MainWindow::showNewPostsNotice() {
  giveNotice(QStringLiteral("resale"), QStringLiteral("Corvaly提示"),
             QStringLiteral("搜集到新的火车票转让信息，请及时查看！！"));
}

void MainWindow::offerRelease(const ReleaseDescription& release) {
  const std::unique_ptr<QDialog> window = updateWindowFactory_(*this, release);
  if (window) window->exec();
}

}  // namespace corvaly
