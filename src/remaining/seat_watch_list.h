#pragma once
// The seat watches of one program run: each started from a remaining-ticket
// query, all stopped together. The list owns its watches and passes on what
// they find; whoever owns the list decides how a hit is shown.

#include <QDateTime>
#include <QObject>
#include <functional>
#include <vector>

#include "core/clock.h"
#include "remaining/seat_watch.h"

namespace corvaly {

class SeatWatchList : public QObject {
  Q_OBJECT
 public:
  // The clock must outlive the list; every watch reads it.
  explicit SeatWatchList(const Clock& clock, std::function<double()> jitter = randomJitter(),
                         QObject* parent = nullptr);
  ~SeatWatchList() override;

  // The first pass of the new watch runs at once.
  void start(const SeatWatchJob& job);
  // Every watch stops; a pass in flight is aborted and reports nothing.
  void stopAll();

  int count() const { return static_cast<int>(watches_.size()); }
  // The end of the latest pass of any watch; invalid before the first.
  QDateTime lastPassEnded() const;

 signals:
  void hitsFound(const corvaly::SeatWatchJob& job, const std::vector<corvaly::SeatHit>& hits);
  // A new watch, before its first pass; it lives until stopAll.
  void watchStarted(corvaly::SeatWatch* watch);
  // A watch started or ended a pass, or the list was emptied.
  void changed();

 private:
  const Clock& clock_;
  std::function<double()> jitter_;
  std::vector<SeatWatch*> watches_;  // children of the list
};

}  // namespace corvaly
