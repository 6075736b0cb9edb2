// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The queries of a longer-ticket or transfer search, run one after another,
// every page at its turn at the fetch scheduler: the remaining tickets of a
// route, train and day, and the stops of a train from the by-train timetable.
// The one place these searches call the sites' readers. Each query is asked
// once: the stops of a train are kept in a book for the program's run, and a
// query asked again answers from the first time. Lives on
// the interface thread.

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "fetch/fetch_scheduler.h"
#include "fetch/http_fetch.h"
#include "remaining/remaining_query.h"
#include "remaining/train_stops.h"
#include "timetable/timetable_worker.h"

namespace corvaly {

// A train's stops, by train number (GBK), once read.
using TrainStopsBook = std::map<std::string, std::vector<TrainStop>>;
using TrainStopsBookPtr = std::shared_ptr<TrainStopsBook>;

struct PacedQuerySites {
  std::string remainingHost;
  std::string timetableHost;
  FetchLimits limits;
  SharedStatePtr shared;                // its listLock guards the rows; its leaving ends the workers
  FetchScheduler* scheduler = nullptr;  // must be given
  TrainStopsBookPtr stopsBook;          // shared by the searches of one program run
};

// A remaining-ticket query: GBK stations and train, the day as yyyy-MM-dd.
struct RemainingAsk {
  std::string from, to, date, train;
};

struct QueryOutcome {
  bool failed = false;
  FetchFailure failure;                  // its kind, when failed
  std::string error;                     // why (UTF-8); for stops also why there are none
  std::vector<RemainingTicketRow> rows;  // a remaining-ticket query's
  std::vector<TrainStop> stops;          // a train's; none when the timetable does not list it
};

class PacedQueries : public QObject, public RemainingReceiver, public TimetableReceiver {
  Q_OBJECT
 public:
  using Done = std::function<void(const QueryOutcome&)>;

  explicit PacedQueries(PacedQuerySites sites, QObject* parent = nullptr);
  ~PacedQueries() override;  // withdraws the turn asked for and drops what is in flight

  // Queues the query; `done` runs once it has ended, never within this call.
  void askRemaining(const RemainingAsk& ask, Done done);
  void askStops(const std::string& train, Done done);

  // Requests planned: every query queued so far, and how many have ended.
  int planned() const { return planned_; }
  int finished() const { return finished_; }
  // No query waits or runs.
  bool idle() const { return !current_ && queue_.empty(); }

 signals:
  // After each query's `done`.
  void progressed(int finished, int planned);

 private:
  struct Pending {
    std::string address;  // the first page's, or the by-train page's
    std::string train;    // of a by-train query; empty for remaining tickets
    Done done;
  };
  void runNext();
  void startCurrent();
  void startPage(int page, PacedFetch fetch);
  void finish(QueryOutcome outcome);
  void pageFailed(const RemainingPageReport&) override {}
  void pageEnded(const RemainingPageReport& report) override;
  void timetableQueryEnded(const TimetableReport& report) override;

  PacedQuerySites sites_;
  QPointer<FetchScheduler> scheduler_;
  std::deque<Pending> queue_;
  std::optional<Pending> current_;
  // By address: a query is asked once in a search, a failed one too.
  std::map<std::string, QueryOutcome> answered_;
  RemainingQueryStatePtr state_;
  std::optional<RemainingQueryProgress> progress_;
  std::shared_ptr<TimetableLists> lists_;
  std::optional<PaceTurn> turn_;  // asked for, not yet granted
  PaceTurn firstTurn_ = 0;        // the query's first page's: its further pages keep its place
  int planned_ = 0;
  int finished_ = 0;
};

}  // namespace corvaly
