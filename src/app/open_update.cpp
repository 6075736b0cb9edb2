// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/open_update.h"

#include <QCoreApplication>

#include "app/main_window.h"
#include "update/fetched_release.h"
#include "update/release_target.h"
#include "update/ui/update_window.h"

namespace corvaly {

// Gathers the release, the program's own path, the download places, the stream limits and the
// shared leaving state into one offer, then moves it into a new window. The caller owns the dialog
// and has to show it.
std::unique_ptr<QDialog> createUpdateWindow(MainWindow& owner, const ReleaseDescription& release) {
  UpdateOffer offer;
  offer.release = release;
  offer.programPath = QCoreApplication::applicationFilePath();
  offer.downloadsFolder = userDownloadsFolder();
  offer.stateFile = fetchedReleaseStateFile();
  offer.limits = StreamLimits::of(owner.settings().fetchLimits);
  offer.leaving = owner.sharedState()->leaving;
  return std::make_unique<UpdateWindow>(std::move(offer), &owner);
}

}  // namespace corvaly
