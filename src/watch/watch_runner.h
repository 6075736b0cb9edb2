// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the saved watches that are not paused: one seat watch per travel day
// still to come, all in one SeatWatchList, each job carrying its watch's
// name. Following a changed list leaves the watches whose query did not
// change running as they were, so that their hits are not announced again.
// A day that passes drops out; a watch without days left has ended.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "fetch/pace_shortfall.h"
#include "watch/saved_watch.h"
#include "watch/seat_watch_list.h"
#include "watch/watch_state.h"

namespace corvaly {

// What the list shows of a watch besides its fields.
struct WatchProgress {
  QDateTime lastPass;  // the end of its latest pass; invalid before the first
  QDateTime nextPass;  // the earliest pass due
  QString lastHit;     // "12-24 T107 硬卧 398"; empty before the first
  QDateTime lastHitAt;
  std::string lastHitDate, lastHitTrain;  // its day (yyyy-mm-dd) and train (GBK)
};

// The state of one travel day of a watch.
struct WatchDayStatus {
  QDate day;
  WatchStatus status;
};

class WatchRunner : public QObject {
  Q_OBJECT
 public:
  // Each watch's job is `common` with the watch's route, day, scope and name
  // filled in; its interval is the watch's own, else common's. The clock
  // must outlive the runner.
  WatchRunner(SeatWatchJob common, const Clock& clock, std::function<double()> jitter = randomJitter(),
              QObject* parent = nullptr);

  // Runs exactly the watches of `watches` that are not paused, on their days
  // from today on.
  void follow(const std::vector<SavedWatch>& watches);
  // Stops the seat watches of days before the clock's today.
  void dropPastDates();
  void stopAll();

  // A pass is in flight, also of a stopped watch.
  bool busy() const { return list_.busy(); }
  // Saved watches with at least one day being watched.
  int runningCount() const;
  // The state of the whole watch, or of the day that leads (see leadsState).
  WatchStatus status(const SavedWatch& watch) const;
  // Each day being watched, in the order started; none while the watch does not run.
  std::vector<WatchDayStatus> dayStatuses(const SavedWatch& watch) const;
  // A paused watch keeps what its passes last found until it runs again
  // and finds anew, or its query changes.
  WatchProgress progress(const std::string& name) const;
  // Whether the site's budget serves every day being watched at its
  // interval, as their last passes went; nothing also without a scheduler.
  std::optional<PaceShortfall> paceShortfall() const;
  const SeatWatchList& seatWatches() const { return list_; }
  // The sites whose clock runs more than 2 seconds from ours, by host: the
  // site's clock less ours, in milliseconds. Sale openings go by theirs.
  std::vector<std::pair<std::string, qint64>> siteClockOffsets() const;

 signals:
  // job.name is the watch's, job.date the day of the hits.
  void hitsFound(const corvaly::SeatWatchJob& job, const std::vector<corvaly::SeatHit>& hits);
  void passEnded(const corvaly::SeatWatchJob& job, bool succeeded, const QString& error);
  // A watch cannot run: what the query check says (UTF-8 for the command line,
  // the hint for the window).
  void refused(const corvaly::SavedWatch& watch, const QString& message);
  void changed();
  // The last stopped seat watch has let go of its workers.
  void settled();

 private:
  struct Running {
    SavedWatch watch;
    QString refusal;
    std::map<std::string, QString> failures;  // by day: why its latest pass failed
    QString lastHit;
    QDateTime lastHitAt;
    std::string lastHitDate, lastHitTrain;
  };
  void start(const SavedWatch& watch);
  void stop(const std::string& name);
  void recordPass(const SeatWatchJob& job, bool succeeded, const QString& error);
  void recordHits(const SeatWatchJob& job, const std::vector<SeatHit>& hits);

  SeatWatchJob common_;  // what every watch's job starts from
  const Clock& clock_;
  SeatWatchList list_;
  std::map<std::string, Running> running_;  // by name
  // What the watches paused since they ran had found, with the query it answers.
  std::map<std::string, std::pair<SavedWatch, WatchProgress>> paused_;
  QTimer dayTimer_;                         // drops the days that have passed
};

}  // namespace corvaly
