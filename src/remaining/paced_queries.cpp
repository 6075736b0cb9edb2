// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/paced_queries.h"

#include <QMutexLocker>
#include <QTimer>
#include <algorithm>

#include "core/gbk.h"
#include "remaining/remaining_source.h"
#include "timetable/timetable_address.h"

namespace corvaly {

// Runs queued queries one at a time. runNext() answers the front query from the stops book or from
// answered_ if it can, and otherwise makes it current_ and starts its first page. The worker's
// report comes back through pageEnded() or timetableQueryEnded(), which build the outcome, keep it
// by address and hand it to finish(), and that calls `done` and moves on. A set current_ marks a
// query as under way, whether it waits for its turn or is being fetched.
PacedQueries::PacedQueries(PacedQuerySites sites, QObject* parent)
    : QObject(parent),
      sites_(std::move(sites)),
      scheduler_(sites_.scheduler),
      state_(std::make_shared<RemainingQueryState>(sites_.shared)) {
  // askStops and runNext use the book without a null check, so one is made here when the caller
  // shares none.
  if (!sites_.stopsBook) sites_.stopsBook = std::make_shared<TrainStopsBook>();
}

PacedQueries::~PacedQueries() {
  // The waiting callback captures this object, so a turn not yet granted has to be taken back. The
  // QPointer is null if the scheduler was destroyed first.
  if (turn_ && scheduler_) scheduler_->withdraw(*turn_);
  // Rows that workers still cut belong to no query any more.
  beginRemainingQuery(*state_);
}

void PacedQueries::askRemaining(const RemainingAsk& ask, Done done) {
  Pending pending{
      buildRemainingUrl(sites_.remainingHost, ask.from, ask.to, ask.date, ask.train), {}, std::move(done)};
  // A repeated address is queued all the same, because its own `done` must run, but it costs no
  // request and so does not raise planned_.
  const bool known = answered_.count(pending.address) > 0 ||
                     (current_ && current_->address == pending.address) ||
                     std::any_of(queue_.begin(), queue_.end(),
                                 [&](const Pending& p) { return p.address == pending.address; });
  if (!known) ++planned_;
  queue_.push_back(std::move(pending));
  // The zero timer puts the start off to the event loop, so `done` cannot run within this call.
  // Several asks in a row post several calls; those that find a query under way or the queue empty
  // do nothing.
  if (!current_) QTimer::singleShot(0, this, [this] { runNext(); });
}

void PacedQueries::askStops(const std::string& train, Done done) {
  const TimetableAddress address = trainStopsAddress(TimetableQuery::ofTrain(train), sites_.timetableHost);
  const bool known =
      sites_.stopsBook->count(train) > 0 || (current_ && current_->address == address.url) ||
      std::any_of(queue_.begin(), queue_.end(), [&](const Pending& p) { return p.address == address.url; });
  if (!known) ++planned_;
  queue_.push_back(Pending{address.url, train, std::move(done)});
  if (!current_) QTimer::singleShot(0, this, [this] { runNext(); });
}

void PacedQueries::runNext() {
  // Goes on as long as answers come from memory and stops at the first query that needs a request.
  // Queries that a `done` adds meanwhile are taken up by the same loop.
  while (!current_ && !queue_.empty()) {
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    // Asked before: the answer stands, and no request goes for it again.
    if (const auto kept = next.train.empty() ? sites_.stopsBook->end() : sites_.stopsBook->find(next.train);
        kept != sites_.stopsBook->end()) {
      QueryOutcome outcome;
      outcome.stops = kept->second;
      next.done(outcome);
      continue;
    }
    if (const auto kept = answered_.find(next.address); kept != answered_.end()) {
      next.done(kept->second);
      continue;
    }
    current_ = std::move(next);
    if (!scheduler_) {
      startPage(1, {});
      return;
    }
    // turn_ holds the token only while the turn is awaited, so the destructor knows whether there
    // is one to withdraw.
    turn_ = scheduler_->waitForTurn(current_->address, [this](PacedFetch fetch) {
      turn_.reset();
      startPage(1, std::move(fetch));
    });
    // Copied because the callback clears turn_, while pageEnded still needs the token for the
    // further pages.
    firstTurn_ = *turn_;
  }
}

void PacedQueries::startPage(int page, PacedFetch fetch) {
  if (!current_->train.empty()) {
    lists_ = std::make_shared<TimetableLists>();
    launchTimetableWorker(TimetableJob{.state = sites_.shared,
                                       .lists = lists_,
                                       .timetableHost = sites_.timetableHost,
                                       .target = TimetableTarget::of(this, sites_.shared->leaving),
                                       .limits = sites_.limits,
                                       .fetch = std::move(fetch)},
                          trainStopsPage(), current_->address);
    return;
  }
  // Only page 1 begins a new query id, which also empties the row list. Doing so for page 2 would
  // lose the rows of page 1.
  if (page == 1) progress_.emplace(beginRemainingQuery(*state_));
  RemainingQueryJob job;
  job.hostName = sites_.remainingHost;
  job.state = state_;
  job.queryId = progress_->queryId();
  job.target = RemainingTarget::of(this, sites_.shared->leaving);
  job.limits = sites_.limits;
  // Keeps the first page's worker from starting the others itself; pageEnded starts them one by
  // one.
  job.furtherPagesByCaller = true;
  job.fetch = std::move(fetch);
  if (page == 1)
    startRemainingQuery(job, current_->address);
  else
    startRemainingPage(job, current_->address, page);
}

void PacedQueries::pageEnded(const RemainingPageReport& report) {
  // Reports carrying another query's id are refused by add() and go no further.
  if (!current_ || !progress_ || !progress_->add(report)) return;
  // If page 1 announces 3 pages, done() is false after pages 1 and 2, so pages 2 and 3 follow in
  // order. A failed further page counts as reported, and the next one is still asked for.
  if (!progress_->done()) {
    // Each further page waits for a turn of its own, ahead of later queries.
    const int page = report.page + 1;
    if (!scheduler_) {
      startPage(page, {});
      return;
    }
    turn_ = scheduler_->waitForTurn(
        current_->address,
        [this, page](PacedFetch fetch) {
          turn_.reset();
          startPage(page, std::move(fetch));
        },
        {}, firstTurn_);
    return;
  }
  QueryOutcome outcome;
  if (progress_->failed()) {
    const RemainingPageReport& failed = progress_->failures().front();
    outcome.failed = true;
    outcome.failure = failed.failure;
    outcome.error = remainingFailedPageText(failed.failure) + " " + failed.error;
  }
  {
    // Workers append under this lock. The rows are copied because the next remaining-ticket query
    // clears the list.
    QMutexLocker lock(&state_->listLock);
    outcome.rows = state_->rows;
  }
  progress_.reset();
  answered_[current_->address] = outcome;
  finish(std::move(outcome));
}

void PacedQueries::timetableQueryEnded(const TimetableReport& report) {
  if (!current_ || current_->train.empty()) return;
  QueryOutcome outcome;
  std::optional<std::vector<TrainStop>> stops;
  if (!report.failed) {
    QMutexLocker lock(&sites_.shared->listLock);
    stops = readTrainStops(lists_->stops);
  }
  if (report.failed) {
    outcome.failed = true;
    outcome.failure = report.failure;
    outcome.error = fetchFailureText(report.failure) + ": " + report.error;
  } else if (!stops) {
    // The page came: the timetable does not know the train, which no
    // further request will change within this search.
    outcome.error = "the timetable lists no stops of " + gbkToUtf8(current_->train);
  } else {
    // Only stops that were read enter the book. A failure or an unknown train is kept in answered_
    // alone, which ends with this object.
    outcome.stops = *stops;
    (*sites_.stopsBook)[current_->train] = *stops;
  }
  answered_[current_->address] = outcome;
  finish(std::move(outcome));
}

void PacedQueries::finish(QueryOutcome outcome) {
  // The query is moved out and current_ cleared before `done` runs, so a callback that queues more
  // finds none under way, and the function being called does not live in current_.
  Pending ended = std::move(*current_);
  current_.reset();
  ++finished_;
  ended.done(outcome);
  emit progressed(finished_, planned_);
  runNext();
}

}  // namespace corvaly
