#include "app/open_update.h"

#include <QCoreApplication>

#include "app/main_window.h"
#include "update/release_target.h"
#include "update/ui/update_window.h"

namespace corvaly {

std::unique_ptr<QDialog> createUpdateWindow(MainWindow& owner, const std::string& releaseAddress) {
  UpdateOffer offer;
  offer.updateUrl = releaseAddress;
  offer.programPath = QCoreApplication::applicationFilePath();
  offer.versionText = owner.versionText;
  offer.downloadsFolder = userDownloadsFolder();
  offer.limits = StreamLimits::of(owner.settings().fetchLimits);
  offer.leaving = owner.sharedState()->leaving;
  return std::make_unique<UpdateWindow>(std::move(offer), &owner);
}

}  // namespace corvaly
