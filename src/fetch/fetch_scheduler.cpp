// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/fetch_scheduler.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/settings.h"

namespace corvaly {

FetchScheduler::FetchScheduler(int maxRequestsPerMinute, std::optional<QuietHours> quietHours,
                               const Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), schedule_(maxRequestsPerMinute, quietHours) {
  wake_.setSingleShot(true);
  // Qt's default coarse timer may be off by about 5 percent of its interval, which would blur the
  // pace.
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, &FetchScheduler::woken);
}

// Both values are read once, here, which is why their settings apply at the next start.
FetchScheduler::FetchScheduler(const Settings& settings, const Clock& clock, QObject* parent)
    : FetchScheduler(settings.maxRequestsPerMinute, settings.quietHours, clock, parent) {}

// Each PacedFetch that step grants is built with inbox_; it is closed while the other members
// still exist.
FetchScheduler::~FetchScheduler() { inbox_->close(); }

PaceTurn FetchScheduler::waitForTurn(const std::string& address, std::function<void(PacedFetch)> go,
                                     std::function<void(const PaceWait&)> waitChanged, PaceTurn continues) {
  const PaceTurn turn = schedule_.ask(paceHostOf(address), continues);
  asked_.emplace(turn, Asked{std::move(go), std::move(waitChanged), {}});
  // Granted from the event loop, so that the caller has the turn in hand first.
  wakeAt_ = QDateTime();
  // With wakeAt_ cleared, woken leaves waited_ alone. A later wake-up time left there would make
  // now() jump ahead to it.
  wake_.start(0);
  return turn;
}

// Looks in both maps, so a callback in step can still withdraw a turn that is granted but whose go
// has not run.
void FetchScheduler::withdraw(PaceTurn turn) {
  schedule_.withdraw(turn);
  asked_.erase(turn);
  granted_.erase(turn);
}

void FetchScheduler::sent(const std::string& address, int requests) {
  schedule_.sent(paceHostOf(address), now(), requests);
  wakeForNextStep();
}

void FetchScheduler::answered(const std::string& address, const std::optional<FetchFailure>& failure,
                              const std::string& dateHeader) {
  const std::string host = paceHostOf(address);
  const QDateTime now = this->now();
  if (!dateHeader.empty()) {
    // The clock's own time: what a site's clock is compared with.
    siteDates_[host] = {dateHeader, clock_.now()};
    emit siteDateChanged(QString::fromStdString(host));
  }
  // Read before schedule_.answered changes the state, for the comparison at the end. If cooling
  // began or ended, step runs at once, so waiting callers may be called from inside this function.
  const bool cooling = schedule_.coolDown(host, now).until.isValid();
  if (schedule_.answered(host, now, failure)) {
    const HostCoolDown began = schedule_.coolDown(host, now);
    emit coolDownBegan(QString::fromStdString(host), began.status, began.until);
  }
  // A page that came ends a cool-down; both changes are news.
  if (cooling != schedule_.coolDown(host, now).until.isValid()) step();
  else wakeForNextStep();
}

PaceWait FetchScheduler::waitFor(const std::string& address) const {
  return schedule_.waitFor(paceHostOf(address), now());
}

std::optional<SiteDate> FetchScheduler::siteDate(const std::string& address) const {
  const auto found = siteDates_.find(paceHostOf(address));
  if (found == siteDates_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::pair<std::string, HostCoolDown>> FetchScheduler::coolDowns() const {
  return schedule_.coolDowns(now());
}

void FetchScheduler::step() {
  const QDateTime now = this->now();
  std::vector<PaceTurn> going;
  for (const PaceTurn turn : schedule_.step(now)) {
    const auto it = asked_.find(turn);
    if (it == asked_.end()) continue;
    // Parked in granted_ rather than in a local list, so that withdraw can reach it until its go
    // is called.
    granted_.emplace(turn, std::move(it->second));
    asked_.erase(it);
    going.push_back(turn);
  }
  // The waits of one host are alike: each is worked out once per step.
  std::unordered_map<std::string, PaceWait> waits;
  std::vector<PaceTurn> changed;
  for (auto& [turn, asked] : asked_) {
    const std::string* host = schedule_.hostOf(turn);
    if (!host) continue;
    auto [w, fresh] = waits.try_emplace(*host);
    if (fresh) w->second = schedule_.waitFor(*host, now);
    if (w->second == asked.wait) continue;
    asked.wait = w->second;
    changed.push_back(turn);
  }
  const std::optional<QuietHours>& quiet = schedule_.quietHours();
  const bool quietHeld = quiet && quiet->contains(now) && !asked_.empty();
  // True only on the step where quiet hours start to hold turns back, so the signal is not
  // repeated on each step. It can come again once no turn is held.
  const bool quietBegan = quietHeld && !quietHeld_;
  quietHeld_ = quietHeld;
  const std::size_t cooling = schedule_.coolDowns(now).size();
  const bool coolingChanged = cooling != coolingHosts_;
  coolingHosts_ = cooling;
  // Must come before the calls: a callback that asks for a turn starts the timer at 0, and setting
  // it afterwards would overwrite that.
  wakeForNextStep();
  // Calls last, each looked up afresh: a call may ask for or withdraw turns.
  for (const PaceTurn turn : changed)
    if (const auto it = asked_.find(turn); it != asked_.end() && it->second.waitChanged)
      it->second.waitChanged(it->second.wait);
  for (const PaceTurn turn : going) {
    const auto it = granted_.find(turn);
    if (it == granted_.end()) continue;
    // Moved out and erased first, so that a withdraw from inside go does not destroy the function
    // that is running.
    Asked asked = std::move(it->second);
    granted_.erase(it);
    if (asked.wait.kind != PaceWaitKind::None && asked.waitChanged) asked.waitChanged({});
    asked.go(PacedFetch(inbox_, true));
  }
  if (coolingChanged) emit coolDownsChanged();
  if (quietBegan) emit quietHoursHeld(quiet->endAfter(now));
}

// Time as the schedule sees it: the clock, or the moment last waited for if the clock has not
// reached it.
QDateTime FetchScheduler::now() const {
  const QDateTime clockNow = clock_.now();
  return waited_.isValid() && waited_ > clockNow ? waited_ : clockNow;
}

void FetchScheduler::woken() {
  // A timer due at 12:00:05.000 may fire when the clock reads 12:00:04.998. Taking the due time as
  // reached lets the turn go now instead of after another 2 ms wait. waited_ only moves forward.
  if (wakeAt_.isValid() && (!waited_.isValid() || wakeAt_ > waited_)) waited_ = wakeAt_;
  step();
}

void FetchScheduler::wakeForNextStep() {
  const QDateTime at = now();
  wakeAt_ = schedule_.nextStepAt(at);
  if (!wakeAt_.isValid()) {
    wake_.stop();
    return;
  }
  // A moment already past gives a negative span, which becomes 0 and fires from the event loop;
  // the upper bound keeps the cast to int in range.
  const qint64 ms = std::clamp<qint64>(at.msecsTo(wakeAt_), 0, std::numeric_limits<int>::max());
  wake_.start(static_cast<int>(ms));
}

}  // namespace corvaly
