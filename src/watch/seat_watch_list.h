// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seat watches of one program run, each started from a job and stopped
// singly (stopIf) or all together. The list owns its watches and passes on
// what they find; whoever owns the list decides how a hit is shown.

#include <QDateTime>
#include <QObject>
#include <functional>
#include <vector>

#include "core/clock.h"
#include "watch/seat_watch.h"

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
  // The watches whose job matches stop; a pass in flight is aborted and
  // reports nothing. A stopped watch goes once its workers have let go.
  void stopIf(const std::function<bool(const SeatWatchJob&)>& matches);
  // Every watch stops.
  void stopAll();

  int count() const { return static_cast<int>(watches_.size()); }
  const std::vector<SeatWatch*>& watches() const { return watches_; }
  // A pass is in flight, of a running or a stopped watch.
  bool busy() const;
  // The end of the latest pass of any watch; invalid before the first.
  QDateTime lastPassEnded() const;

 signals:
  void hitsFound(const corvaly::SeatWatchJob& job, const std::vector<corvaly::SeatHit>& hits);
  // A new watch, before its first pass; it lives until it is stopped.
  void watchStarted(corvaly::SeatWatch* watch);
  // One watch's pass ended; `error` tells why it failed.
  void passEnded(const corvaly::SeatWatchJob& job, bool succeeded, const QString& error);
  // A watch started or ended a pass, or watches were stopped.
  void changed();
  // The last stopped watch has let go of its workers.
  void settled();

 private:
  const Clock& clock_;
  std::function<double()> jitter_;
  std::vector<SeatWatch*> watches_;   // children of the list
  std::vector<SeatWatch*> stopping_;  // stopped, their pass still in flight
};

}  // namespace corvaly
