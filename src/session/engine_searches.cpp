// SPDX-License-Identifier: GPL-3.0-or-later
// The saved resale searches in the engine: run at the boards' pace, their
// new posts alerted and remembered as the 搜票 view's are.

#include "session/engine.h"

namespace corvaly {

SavedSearchList& Engine::openSavedSearches(const QString& path) {
  if (savedSearches_) return *savedSearches_;
  // The memory is asked as each search starts: the history may be kept
  // only after the list is opened.
  savedSearches_ = new SavedSearchList(path,
                                       SearchJob{.settings = settings_,
                                                 .clock = clock_,
                                                 .shared = shared_,
                                                 .scheduler = scheduler_,
                                                 .memory = [this] { return postMemory_; }},
                                       this);
  connect(savedSearches_, &SavedSearchList::postsFound, this, [this](const std::string&, const QJsonArray& rows) {
    if (!watchesStopped_) alerts_->alert(QStringLiteral("resale"), rows);
  });
  connect(&savedSearches_->runner(), &SearchRunner::settled, this, &Engine::endIfSettled);
  return *savedSearches_;
}

}  // namespace corvaly
