// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A seat watch at work: the remaining-ticket query of its route and day, run
// as the view and `yp` run it, pass after pass, paced by SeatWatchPacer, each
// pass's rows handed to its SeatHitTracker. With a scheduler every page of a
// pass waits for a turn of its own, one page after another. Lives on the
// interface thread.

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/shared_state.h"
#include "fetch/fetch_scheduler.h"
#include "fetch/http_fetch.h"
#include "remaining/remaining_query.h"
#include "watch/sale_opening.h"
#include "watch/seat_watch_rules.h"

namespace corvaly {

// What one seat watch runs. WatchRunner is handed one that holds what all
// its watches share (host, limits, shared state, scheduler and the interval
// of a watch that names none) and fills in the rest for each watch and day.
// Every field has a default, so that a job is written with the names of the
// fields it sets, in this order: {.hostName = ..., .limits = ...}.
struct SeatWatchJob {
  std::string hostName{};  // handed to httpGet
  std::string address{};   // the first page's, as buildRemainingUrl gives it
  std::string date{};      // GBK yyyy-mm-dd, carried into the hits
  FetchLimits limits{};
  SharedStatePtr shared{};  // its listLock guards the watch's rows
  SeatWatchScope scope{};
  int intervalSeconds = 60;
  std::string fromStation{}, toStation{};  // GBK, as the query named them
  // Paces the passes with every other automatic fetch; none: each pass goes when due.
  FetchScheduler* scheduler = nullptr;
  std::string name{};  // GBK: the saved watch this date belongs to; carried into alerts
  // The departure station's sale time (minutes after midnight, railway
  // time): no pass goes before the day's sale opens, taken on the site's
  // clock as the scheduler last heard it. None: the day is on sale.
  std::optional<int> saleMinutes{};
  int presaleDays = kDefaultPresaleDays;
  // For this long after the opening, each pass that succeeds is followed by
  // the next as soon as the scheduler's pace allows.
  int saleBurstMinutes = 0;
};

// A hit as a record: field names and GBK values, the train number among them.
std::vector<std::pair<std::string, std::string>> seatHitFields(const SeatHit& hit, const std::string& date);
// A hit as one short line, "12-24 K101 硬卧 5", for a notice or a watch's list row.
QString seatHitLine(const SeatHit& hit, const std::string& date);
// Why a pass failed (UTF-8), its kind first, then the detail:
// kRemainingFailedText only when no connection could be made.
std::string seatWatchFailureText(const RemainingPageReport& failed);
// The hits as the alert command's rows; a watch's name, when it has one,
// goes into each row as "watch".
QJsonArray seatHitRows(const std::vector<SeatHit>& hits, const std::string& date,
                       const std::string& watchName = {});

class SeatWatch : public QObject, public RemainingReceiver {
  Q_OBJECT
 public:
  SeatWatch(SeatWatchJob job, const Clock& clock, std::function<double()> jitter = randomJitter(),
            QObject* parent = nullptr);
  ~SeatWatch() override;  // aborts the pass in flight

  // The first pass runs at once, or at the sale opening of a day not yet on sale.
  void start();
  // No further pass; the one in flight is aborted and reports no hits.
  void stop();
  // A pass is in flight: its workers have not all reported yet.
  bool busy() const { return progress_.has_value(); }
  const SeatWatchJob& job() const { return job_; }
  QDateTime lastPassEnded() const { return lastPassEnded_; }  // invalid before the first
  QDateTime nextPassAt() const { return nextPassAt_; }  // also past a cool-down or quiet hours
  int failuresInARow() const { return pacer_.failuresInARow(); }
  // The pages of the last pass that ended; 1 before the first.
  int pagesPerPass() const { return pagesPerPass_; }
  // What the pass that is due waits for before it may go.
  const PaceWait& wait() const { return wait_; }
  // The day's sale opening on the local clock; invalid without a sale time.
  QDateTime opensAt() const;
  // The day is not yet on sale: the watch sends nothing until opensAt().
  bool beforeOpening() const { return opensAt().isValid() && clock_.now() < opensAt(); }
  // The rows the last pass that ended found.
  const std::vector<RemainingTicketRow>& lastPassRows() const { return lastPassRows_; }

 signals:
  void hitsFound(const std::vector<corvaly::SeatHit>& hits);
  // After each pass, following its hits; `error` tells why a pass failed
  // (seatWatchFailureText of its first failed page).
  void passEnded(bool succeeded, const QString& error);
  // After stop(), once the aborted pass has let go of its workers.
  void settled();
  // What the due pass waits for changed (see wait()).
  void waitChanged(const corvaly::PaceWait& wait);

 private:
  // The next pass is due, unless the sale has not opened: then it waits for that.
  void passDue();
  // Wakes at the opening, or sooner to look again: the site's clock may
  // have been heard meanwhile, and a fixed clock moves by hand.
  void waitForOpening();
  // The site's clock less ours, as the scheduler last heard it; 0 unheard.
  qint64 siteClockOffsetMs() const;
  // Asks the scheduler for the page's turn, or starts it; page 1 begins a pass.
  void runPage(int page);
  // The page goes through the fetch of its turn; none without a scheduler.
  void startPage(int page, PacedFetch fetch = {});
  void startPass(PacedFetch fetch);
  // What the pass in flight's workers share.
  RemainingQueryJob queryJob(PacedFetch fetch);
  void setWait(const PaceWait& wait);
  void withdrawTurn();
  void pageFailed(const RemainingPageReport&) override {}
  void pageEnded(const RemainingPageReport& report) override;
  void endPass();

  SeatWatchJob job_;
  const Clock& clock_;
  RemainingQueryStatePtr state_;
  SeatWatchPacer pacer_;
  SeatHitTracker tracker_;
  std::optional<RemainingQueryProgress> progress_;  // of the pass in flight
  bool stopped_ = false;
  QTimer timer_;
  QDateTime lastPassEnded_;
  QDateTime nextPassAt_;
  std::vector<RemainingTicketRow> lastPassRows_;
  // job_.scheduler, null once gone: the window's teardown may delete it first.
  QPointer<FetchScheduler> scheduler_;
  std::optional<PaceTurn> turn_;  // asked for and not yet granted
  PaceTurn passTurn_ = 0;         // the pass's first page's: its further pages keep its place
  PaceWait wait_;
  bool pagedByTurns_ = false;  // the pass in flight asks a turn for each further page
  bool pageUnderWay_ = false;  // such a pass has a page in flight, not waiting for its turn
  bool awaitingOpening_ = false;  // the timer wakes for the sale opening
  int pagesPerPass_ = 1;
};

}  // namespace corvaly
