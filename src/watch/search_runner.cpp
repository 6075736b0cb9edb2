// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/search_runner.h"

#include <QTimer>
#include <algorithm>

#include "resale/new_post_rows.h"
#include "resale/resale_control.h"
#include "resale/resale_workers.h"

namespace corvaly {

// One saved search's collection, standing in for the view: it gives the
// search's fields, keeps collecting, and redraws with the search's seat and
// day after each worker's report.
class SearchRunner::Run final : public QObject, public ResaleReceiver, public ResaleControlHost {
 public:
  // The mutex pointer shares ownership of the whole job_.shared, so the lock lives as long as the
  // collection. The memory is set before startOrStop(), so that collecting begins with it in
  // place.
  Run(SearchRunner& runner, SavedSearch search)
      : runner_(runner),
        search_(std::move(search)),
        collection_(std::make_shared<ResaleCollection>(
            std::shared_ptr<QMutex>(runner.job_.shared, &runner.job_.shared->listLock))) {
    if (runner.job_.memory) collection_->setMemory(runner.job_.memory());
    const SearchJob& job = runner.job_;
    control_ = std::make_unique<ResaleCollectionControl>(
        ResaleJob{collection_, job.settings, job.clock, ResaleTarget::of(this, job.shared->leaving), job.scheduler},
        *this, job.passIntervalMs);
    control_->startOrStop();
  }
  // The control asks this object, which must outlive it.
  ~Run() override { control_.reset(); }

  const SavedSearch& search() const { return search_; }
  void useSettings(const Settings& settings) { control_->useSettings(settings); }
  const ResaleCollection& collection() const { return *collection_; }
  int shown() const { return shown_; }
  void halt() {
    // Set before the control halts, so that a report arriving from then on is only counted and no
    // longer redraws or signals.
    stopped_ = true;
    control_->halt();
  }
  // Its workers' reports still to come, and its boards' turns still waited for.
  bool inFlight() const { return reports_ < control_->workersStarted() || control_->turnsWaiting() > 0; }

  ResaleQuery currentQuery() const override { return search_.query; }
  // Constant, because a run is ended from outside by halt(), not by this answer.
  bool keepCollecting() const override { return true; }
  void controlStateChanged(const ResaleControlState&) override {}
  void receiveReport(const ResaleReport&) override {
    // Counted even after a halt, since inFlight() compares this with the workers started: with
    // three started and two reported, the run must still be kept. The report that leaves nothing
    // in flight hands the run to drained().
    ++reports_;
    if (stopped_) {
      if (!inFlight()) runner_.drained(this);
      return;
    }
    const ResaleRedraw redraw = collection_->redraw(search_.seat, search_.query.date);
    shown_ = static_cast<int>(redraw.rows.size());
    if (redraw.firstShown) emit runner_.postsFound(search_.name, newPostRows(*collection_, redraw));
    emit runner_.reported(search_.name);
    // Its day has ended in Beijing meanwhile: it stops, once this report has returned.
    if (search_.ended(runner_.job_.clock))
      QTimer::singleShot(0, &runner_, [runner = &runner_] { runner->follow(runner->searches_); });
  }

 private:
  SearchRunner& runner_;
  // Fixed for the run's life: a search whose query changes gets a new Run from follow().
  const SavedSearch search_;
  const std::shared_ptr<ResaleCollection> collection_;
  std::unique_ptr<ResaleCollectionControl> control_;
  int reports_ = 0;
  int shown_ = 0;  // the posts its last redraw showed
  bool stopped_ = false;
};

SearchRunner::SearchRunner(SearchJob job, QObject* parent) : QObject(parent), job_(std::move(job)) {}

// Defined here because destroying the runs needs the complete Run type, which only this file has.
SearchRunner::~SearchRunner() = default;

void SearchRunner::follow(const std::vector<SavedSearch>& searches) {
  // The timer in receiveReport() passes searches_ itself, a self-assignment that std::vector
  // allows.
  searches_ = searches;
  std::vector<std::string> gone;
  // Names are gathered first because stop() erases from running_, which would break this loop's
  // iterator.
  for (const auto& [name, run] : running_) {
    const SavedSearch* wanted = findSearch(searches, name);
    if (!wanted || wanted->paused || wanted->ended(job_.clock) || !wanted->sameQuery(run->search()))
      gone.push_back(name);
  }
  for (const std::string& name : gone) stop(name);
  // Runs after the stops, so a search whose query changed is gone from running_ by now and starts
  // afresh under the same name.
  for (const SavedSearch& search : searches_)
    if (!search.paused && !search.ended(job_.clock) && !running_.count(search.name))
      running_.emplace(search.name, std::make_unique<Run>(*this, search));
  emit changed();
}

void SearchRunner::stopAll() {
  while (!running_.empty()) stop(running_.begin()->first);
  emit changed();
}

void SearchRunner::useSettings(const Settings& settings) {
  // Kept for runs started later; the loop below passes the settings to those already running.
  job_.settings = settings;
  for (const auto& [name, run] : running_) run->useSettings(settings);
}

// The name must be in running_. It may be the map's own key, as in stopAll(), so it is not used
// after the erase.
void SearchRunner::stop(const std::string& name) {
  const auto found = running_.find(name);
  std::unique_ptr<Run> run = std::move(found->second);
  running_.erase(found);
  run->halt();
  // A halted run with nothing in flight is destroyed on return; otherwise stopping_ owns it until
  // its last report, because the workers still report to it.
  if (run->inFlight()) stopping_.push_back(std::move(run));
}

void SearchRunner::drained(Run* run) {
  const auto found =
      std::find_if(stopping_.begin(), stopping_.end(), [&](const std::unique_ptr<Run>& r) { return r.get() == run; });
  if (found == stopping_.end()) return;
  // Called from within the run's own report: it goes once that has returned.
  found->release()->deleteLater();
  // Removes only the emptied pointer, as release() has already given the run to deleteLater().
  stopping_.erase(found);
  // Other runs may still have work in flight, so settled() waits for the last of them.
  if (!busy()) emit settled();
}

bool SearchRunner::busy() const {
  const auto inFlight = [](const auto& run) { return run->inFlight(); };
  // Halted runs count as long as they are kept, running ones only while a report or a turn is
  // outstanding.
  return !stopping_.empty() || std::any_of(running_.begin(), running_.end(),
                                           [&](const auto& entry) { return inFlight(entry.second); });
}

bool SearchRunner::running(const std::string& name) const { return running_.count(name) > 0; }

int SearchRunner::runningCount() const { return static_cast<int>(running_.size()); }

// Null when the search is not running. The run owns what is returned, so the pointer should not be
// kept across follow() or stopAll().
const ResaleCollection* SearchRunner::collection(const std::string& name) const {
  const auto found = running_.find(name);
  return found == running_.end() ? nullptr : &found->second->collection();
}

// No value means not running, while 0 means running with no posts shown so far or in the last
// redraw.
std::optional<int> SearchRunner::shownPosts(const std::string& name) const {
  const auto found = running_.find(name);
  return found == running_.end() ? std::nullopt : std::optional(found->second->shown());
}

}  // namespace corvaly
