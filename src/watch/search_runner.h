// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the saved resale searches that are not paused and whose day is still
// to come: each its own collection, driven by the control the 搜票 view
// drives, through the scheduler that paces every board. Following a changed
// list leaves the searches whose query did not change running as they
// were, so that their posts are not announced again. A search whose day
// ends in Beijing while it runs stops after its next report.

#include <QJsonArray>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "fetch/fetch_scheduler.h"
#include "resale/resale_collection.h"
#include "resale/resale_control.h"
#include "watch/saved_search.h"

namespace corvaly {

// What every saved search's collection shares.
struct SearchJob {
  Settings settings;
  Clock clock;
  SharedStatePtr shared;                // the list lock and the leaving
  FetchScheduler* scheduler = nullptr;  // none: each pass fetches at once
  // What the collections remember of posts, asked as each starts; none:
  // every post is new to each run.
  std::function<std::shared_ptr<ResalePostMemory>()> memory = {};
  int passIntervalMs = kResalePassIntervalMs;
};

class SearchRunner : public QObject {
  Q_OBJECT
 public:
  explicit SearchRunner(SearchJob job, QObject* parent = nullptr);
  ~SearchRunner() override;

  // Runs exactly the searches of `searches` that are neither paused nor past their day.
  void follow(const std::vector<SavedSearch>& searches);
  void stopAll();
  // Passes from now on fetch with these sites and limits, as the 搜票 view's do.
  void useSettings(const Settings& settings);

  // A board's fetch is in flight or waits for its turn, also of a stopped search.
  bool busy() const;
  bool running(const std::string& name) const;
  int runningCount() const;
  // The posts a running search has collected; null while it does not run.
  const ResaleCollection* collection(const std::string& name) const;
  // How many of them pass its seat and day, as of its last report; none
  // while it does not run.
  std::optional<int> shownPosts(const std::string& name) const;

 signals:
  // A search showed posts not seen before: the rows their alert carries.
  void postsFound(const std::string& name, const QJsonArray& rows);
  // A board's worker of a running search has reported: what it shows may have changed.
  void reported(const std::string& name);
  void changed();
  // The last stopped search has heard from its last worker.
  void settled();

 private:
  class Run;
  void stop(const std::string& name);
  void drained(Run* run);

  SearchJob job_;
  std::vector<SavedSearch> searches_;                    // as last followed
  std::map<std::string, std::unique_ptr<Run>> running_;  // by name
  std::vector<std::unique_ptr<Run>> stopping_;           // their workers still to report
};

}  // namespace corvaly
