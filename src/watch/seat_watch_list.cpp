// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/seat_watch_list.h"

#include <algorithm>

namespace corvaly {

// Keeps the running watches in watches_ and the stopped ones in stopping_ until they settle.
// start() wires a new watch's signals to the list's own, adding the job where the receiver needs
// it, and stopIf() moves watches from one vector to the other. Both vectors hold plain pointers;
// the watches are children of the list, which deletes those still left.
SeatWatchList::SeatWatchList(const Clock& clock, std::function<double()> jitter, QObject* parent)
    : QObject(parent), clock_(clock), jitter_(std::move(jitter)) {}

SeatWatchList::~SeatWatchList() = default;

void SeatWatchList::start(const SeatWatchJob& job) {
  auto* watch = new SeatWatch(job, clock_, jitter_, this);
  watches_.push_back(watch);
  connect(watch, &SeatWatch::hitsFound, this,
          [this, watch](const std::vector<SeatHit>& hits) { emit hitsFound(watch->job(), hits); });
  connect(watch, &SeatWatch::passEnded, this, [this, watch](bool succeeded, const QString& error) {
    emit passEnded(watch->job(), succeeded, error);
    emit changed();
  });
  connect(watch, &SeatWatch::waitChanged, this, &SeatWatchList::changed);
  connect(watch, &SeatWatch::settled, this, [this, watch] {
    stopping_.erase(std::remove(stopping_.begin(), stopping_.end(), watch), stopping_.end());
    // The watch is still emitting this signal, perhaps from within its stop(), so it may only be
    // deleted later.
    watch->deleteLater();
    if (stopping_.empty()) emit settled();
  });
  // Announced before start(), so that a receiver can connect before the first pass.
  emit watchStarted(watch);
  watch->start();
  emit changed();
}

void SeatWatchList::stopIf(const std::function<bool(const SeatWatchJob&)>& matches) {
  std::vector<SeatWatch*> stopped;
  // The watches that stay come first and keep their order; the matching ones gather behind the
  // split.
  const auto split = std::stable_partition(watches_.begin(), watches_.end(),
                                           [&](const SeatWatch* w) { return !matches(w->job()); });
  stopped.assign(split, watches_.end());
  watches_.erase(split, watches_.end());
  // Each settles at once when idle, else once its aborted pass has ended.
  stopping_.insert(stopping_.end(), stopped.begin(), stopped.end());
  // Walks the local copy, since an idle watch settles inside stop() and is erased from stopping_.
  // As all were entered beforehand, stopping three idle watches emits the list's settled() once,
  // after the third.
  for (SeatWatch* watch : stopped) watch->stop();
  emit changed();
}

void SeatWatchList::stopAll() {
  stopIf([](const SeatWatchJob&) { return true; });
}

bool SeatWatchList::busy() const {
  const auto inFlight = [](const SeatWatch* w) { return w->busy(); };
  return std::any_of(watches_.begin(), watches_.end(), inFlight) ||
         std::any_of(stopping_.begin(), stopping_.end(), inFlight);
}

QDateTime SeatWatchList::lastPassEnded() const {
  QDateTime last;
  // Stopped watches are not looked at, so the time can go back when the latest one stops.
  for (const SeatWatch* watch : watches_)
    if (watch->lastPassEnded().isValid() && (!last.isValid() || watch->lastPassEnded() > last))
      last = watch->lastPassEnded();
  return last;
}

}  // namespace corvaly
