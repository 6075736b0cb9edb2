/*
 * Starts seat watches, relays their signals with the job that found each hit, and stops them
 * together. Each watch is a QObject child of the list and also held in a vector, which stopAll
 * empties.
 */
#include "remaining/seat_watch_list.h"

namespace corvaly {

SeatWatchList::SeatWatchList(const Clock& clock, std::function<double()> jitter, QObject* parent)
    : QObject(parent), clock_(clock), jitter_(std::move(jitter)) {}

SeatWatchList::~SeatWatchList() = default;

void SeatWatchList::start(const SeatWatchJob& job) {
  auto* watch = new SeatWatch(job, clock_, jitter_, this);
  watches_.push_back(watch);
  // Connected before start(), so nothing the first pass emits is missed.
  connect(watch, &SeatWatch::hitsFound, this,
          [this, watch](const std::vector<SeatHit>& hits) { emit hitsFound(watch->job(), hits); });
  connect(watch, &SeatWatch::passEnded, this, &SeatWatchList::changed);
  emit watchStarted(watch);
  watch->start();
  emit changed();
}

void SeatWatchList::stopAll() {
  for (SeatWatch* watch : watches_) {
    watch->stop();
    // Deletion waits for the event loop, so a watch still emitting is not destroyed under its own
    // call.
    watch->deleteLater();
  }
  watches_.clear();
  emit changed();
}

QDateTime SeatWatchList::lastPassEnded() const {
  QDateTime last;
  for (const SeatWatch* watch : watches_)
    if (watch->lastPassEnded().isValid() && (!last.isValid() || watch->lastPassEnded() > last))
      last = watch->lastPassEnded();
  return last;
}

}  // namespace corvaly
