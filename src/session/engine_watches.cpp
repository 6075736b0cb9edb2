// SPDX-License-Identifier: GPL-3.0-or-later
// The watches in the engine: the saved list or a runner of its own, their
// hits told and alerted, their passes recorded in the history.

#include "history/history_recording.h"
#include "session/engine.h"

namespace corvaly {

SeatWatchJob Engine::watchSetup() const {
  return {.hostName = settings_.remainingTicketHost,
          .limits = settings_.fetchLimits,
          .shared = shared_,
          .intervalSeconds = settings_.watchIntervalSeconds,
          .scheduler = scheduler_};
}

SavedWatchList& Engine::openSavedWatches(const QString& path, std::function<double()> jitter) {
  if (savedWatches_) return *savedWatches_;
  savedWatches_ = new SavedWatchList(path, watchSetup(), clock_, std::move(jitter), this);
  connect(savedWatches_, &SavedWatchList::hitsFound, this, &Engine::hitsOf);
  wireRunner(savedWatches_->runner());
  return *savedWatches_;
}

WatchRunner& Engine::openWatchRunner() {
  if (ownRunner_) return *ownRunner_;
  ownRunner_ = new WatchRunner(watchSetup(), clock_, randomJitter(), this);
  connect(ownRunner_, &WatchRunner::hitsFound, this, &Engine::hitsOf);
  wireRunner(*ownRunner_);
  return *ownRunner_;
}

void Engine::wireRunner(const WatchRunner& runner) {
  runner_ = &runner;
  connect(&runner, &WatchRunner::settled, this, &Engine::endIfSettled);
  connect(&runner, &WatchRunner::passEnded, this, &Engine::passEnded);
  if (history_) recordPassesOf(runner.seatWatches());
}

void Engine::recordPassesOf(const SeatWatchList& list) {
  // The saved watches resumed at start are running already.
  for (SeatWatch* watch : list.watches()) recordWatchPasses(*watch, *history_);
  connect(&list, &SeatWatchList::watchStarted, history_,
          [this](SeatWatch* watch) { recordWatchPasses(*watch, *history_); });
}

void Engine::hitsOf(const SeatWatchJob& job, const std::vector<SeatHit>& hits) {
  if (watchesStopped_) return;
  alerts_->alert(QStringLiteral("watch"), seatHitRows(hits, job.date, job.name));
  emit hitsFound(job, hits);
}

void Engine::stopWatches() {
  watchesStopped_ = true;
  if (ownRunner_) ownRunner_->stopAll();
  if (savedWatches_) savedWatches_->stopRunning();
}

// A quit signal does not wait for the channels: their deliveries in flight
// are cancelled and, within a moment, reported as not sent.
void Engine::endWatches(WatchesEnd how) {
  endHurried_ = watchesStopped_;
  stopWatches();
  if (channels_) {
    if (how == WatchesEnd::Quit)
      channels_->leave();
    else if (how == WatchesEnd::AfterRetries)
      retryDeadline_.start();
    else
      channels_->stopRetrying();
  }
  endIfSettled();
}

void Engine::endIfSettled() {
  if (!watchesStopped_ || (runner_ && runner_->busy()) || (!alerts_->idle() && !endHurried_)) return;
  if (channels_ && (channels_->busy() || channels_->waitingToRetry())) return;
  emit watchesEnded();
}

}  // namespace corvaly
