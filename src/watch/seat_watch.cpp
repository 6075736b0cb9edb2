// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/seat_watch.h"

#include <QJsonObject>
#include <QMutexLocker>
#include <algorithm>

#include "core/gbk.h"
#include "watch/site_clock.h"

namespace corvaly {

// Runs one seat watch as a chain of passes. The timer, or start() for the first, calls passDue(),
// which sends page 1 through runPage(); the page reports come back to pageEnded(), and endPass()
// picks the hits and arms the timer again. With a scheduler, a page first waits for a turn.
// progress_ is set while a pass is in flight and turn_ while a page waits, and passDue() begins
// nothing while either is set. The free functions put hits and failures into text and alert rows.
QString seatHitLine(const SeatHit& hit, const std::string& date) {
  const SeatClass& seat = kSeatClasses[hit.seatClass];
  return QStringLiteral("%1 %2 %3 %4")
      .arg(toQString(date).mid(5), toQString(hit.row.trainNo), QString::fromUtf8(seat.name),
           toQString(hit.row.*seat.member));
}

std::vector<std::pair<std::string, std::string>> seatHitFields(const SeatHit& hit, const std::string& date) {
  const RemainingTicketRow& r = hit.row;
  const SeatClass& seat = kSeatClasses[hit.seatClass];
  // The class name is the one UTF-8 value among GBK ones, so it is converted; seatHitRows() can
  // then decode every field the same way.
  return {{"date", date},
          {"trainNo", r.trainNo},
          {"seatClass", utf8ToGbk(seat.name)},
          {"seats", r.*seat.member},
          {"fromStation", r.fromStation},
          {"toStation", r.toStation},
          {"departTime", r.departTime},
          {"arriveTime", r.arriveTime}};
}

std::string seatWatchFailureText(const RemainingPageReport& failed) {
  const std::string kind = failed.failure.kind == FetchFailureKind::CouldNotConnect
                               ? std::string(kRemainingFailedText)
                               : fetchFailureText(failed.failure);
  return kind + " " + failed.error;
}

QJsonArray seatHitRows(const std::vector<SeatHit>& hits, const std::string& date,
                       const std::string& watchName) {
  QJsonArray rows;
  for (const SeatHit& hit : hits) {
    QJsonObject row;
    if (!watchName.empty()) row.insert(QStringLiteral("watch"), toQString(watchName));
    for (const auto& [name, value] : seatHitFields(hit, date))
      row.insert(QString::fromStdString(name), toQString(value));
    rows.append(row);
  }
  return rows;
}

SeatWatch::SeatWatch(SeatWatchJob job, const Clock& clock, std::function<double()> jitter, QObject* parent)
    : QObject(parent),
      job_(std::move(job)),
      clock_(clock),
      state_(std::make_shared<RemainingQueryState>(job_.shared)),
      pacer_(job_.intervalSeconds, std::move(jitter)),
      scheduler_(job_.scheduler) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &SeatWatch::passDue);
  // While the watch waits for the opening, a newly heard site clock can move that moment, so it is
  // looked at again at once rather than when the timer fires.
  if (scheduler_)
    connect(scheduler_, &FetchScheduler::siteDateChanged, this, [this] {
      if (awaitingOpening_) passDue();
    });
}

SeatWatch::~SeatWatch() {
  // The turn's callbacks hold this object, so the scheduler must drop them before it goes.
  withdrawTurn();
  beginRemainingQuery(*state_);
}

void SeatWatch::start() { passDue(); }

QDateTime SeatWatch::opensAt() const {
  // Without a sale time or with an unreadable date the result is invalid, beforeOpening() is then
  // false and passes go when due.
  if (!job_.saleMinutes) return {};
  const QDate day = QDate::fromString(QString::fromStdString(job_.date), QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid()) return {};
  return saleOpeningOnLocalClock(day, job_.presaleDays, *job_.saleMinutes, siteClockOffsetMs())
      .toLocalTime();
}

qint64 SeatWatch::siteClockOffsetMs() const {
  if (!scheduler_) return 0;
  const std::optional<SiteDate> date = scheduler_->siteDate(job_.address);
  if (!date) return 0;
  // The qualified name reaches the free function, which this method's own name hides here. An
  // offset that cannot be told counts as 0, as an unheard clock does.
  return corvaly::siteClockOffsetMs(date->header, date->receivedAt).value_or(0);
}

void SeatWatch::passDue() {
  // The timer, start() and a changed site date all lead here, so a second call must not begin a
  // pass beside one in flight or ask for a second turn.
  if (stopped_ || busy() || turn_) return;
  if (beforeOpening()) {
    waitForOpening();
    return;
  }
  awaitingOpening_ = false;
  // A changed site date can bring the call here before the timer has fired; left armed, it would
  // call again.
  timer_.stop();
  runPage(1);
}

void SeatWatch::waitForOpening() {
  constexpr qint64 kLookAgainMs = 1000;
  const QDateTime opening = opensAt();
  awaitingOpening_ = true;
  nextPassAt_ = opening;
  // An opening five minutes off wakes the timer after 1000 ms, one 400 ms off after 400 ms. The
  // lower end of 1 covers an opening that has just gone by.
  timer_.start(static_cast<int>(std::clamp<qint64>(clock_.now().msecsTo(opening), 1, kLookAgainMs)));
}

void SeatWatch::stop() {
  // Set before the rest, so that a late report reaches pageEnded() as that of a stopped watch.
  // settled() is emitted here when nothing is in flight, otherwise by pageEnded().
  stopped_ = true;
  timer_.stop();
  withdrawTurn();
  setWait({});
  beginRemainingQuery(*state_);
  // Between two pages of a pass nothing more is coming.
  if (progress_ && pagedByTurns_ && !pageUnderWay_) progress_.reset();
  if (!busy()) emit settled();
}

void SeatWatch::runPage(int page) {
  if (!scheduler_) {
    startPage(page);
    return;
  }
  turn_ = scheduler_->waitForTurn(
      job_.address,
      [this, page](PacedFetch fetch) {
        // The turn is used up: cleared here, it no longer counts as waiting and withdrawTurn()
        // will not hand it back.
        turn_.reset();
        startPage(page, std::move(fetch));
      },
      [this](const PaceWait& wait) { setWait(wait); }, page == 1 ? 0 : passTurn_);
  // Kept for pages 2 and up, which name it in their own requests; page 1 passes 0 instead.
  if (page == 1) passTurn_ = *turn_;
}

void SeatWatch::withdrawTurn() {
  if (turn_ && scheduler_) scheduler_->withdraw(*turn_);
  // Cleared even when the scheduler is already gone and there is nobody to withdraw from.
  turn_.reset();
}

void SeatWatch::setWait(const PaceWait& wait) {
  if (wait == wait_) return;
  wait_ = wait;
  emit waitChanged(wait_);
}

RemainingQueryJob SeatWatch::queryJob(PacedFetch fetch) {
  // Reads the query id from progress_, so a pass must have begun; startPass() fills it before
  // calling here.
  return RemainingQueryJob{
      job_.hostName, state_,        progress_->queryId(), RemainingTarget::of(this, job_.shared->leaving),
      job_.limits,   pagedByTurns_, std::move(fetch)};
}

void SeatWatch::startPage(int page, PacedFetch fetch) {
  if (page == 1) {
    startPass(std::move(fetch));
    return;
  }
  pageUnderWay_ = true;
  startRemainingPage(queryJob(std::move(fetch)), job_.address, page);
}

void SeatWatch::startPass(PacedFetch fetch) {
  progress_.emplace(beginRemainingQuery(*state_));
  // Fixed for the whole pass: should the scheduler go meanwhile, pageEnded() still asks for the
  // next page and runPage() then starts it directly.
  pagedByTurns_ = !scheduler_.isNull();
  pageUnderWay_ = true;
  startRemainingQuery(queryJob(std::move(fetch)), job_.address);
}

void SeatWatch::pageEnded(const RemainingPageReport& report) {
  // A report that comes with no pass in flight, or that the progress does not accept, changes
  // nothing.
  if (!progress_ || !progress_->add(report)) return;
  pageUnderWay_ = false;
  const bool more = !progress_->done();
  if (stopped_) {
    // A pass paced page by page asks for no further page once stopped.
    if (more && !pagedByTurns_) return;
    progress_.reset();
    emit settled();
    return;
  }
  // Without turns, the remaining reports of the pass arrive by themselves and nothing needs to be
  // started here.
  if (!more)
    endPass();
  else if (pagedByTurns_)
    runPage(report.page + 1);
}

void SeatWatch::endPass() {
  // Copied and cleared first, so that busy() is already false for the slots that hear of the
  // pass's end.
  const RemainingQueryProgress progress = *progress_;
  progress_.reset();
  pagesPerPass_ = std::max(1, progress.reported());
  {
    // Held only for the copy; the tracker then works on rows that no worker can change.
    QMutexLocker lock(&state_->listLock);
    lastPassRows_ = state_->rows;
  }
  // Rows of a pass that failed part-way are still what the site said: their
  // seats count, and only the pacing sees the failure.
  const std::vector<SeatHit> hits = tracker_.pass(lastPassRows_, job_.scope);
  lastPassEnded_ = clock_.now();
  // Asked after each pass, even if the time is replaced below, because the pacer counts the
  // failures in a row here.
  nextPassAt_ = pacer_.afterPass(!progress.failed(), lastPassEnded_);
  // Just after the opening seats go fast: the pace alone spaces the passes.
  const QDateTime opening = opensAt();
  // With a burst of 10 minutes and an opening at 14:00, a good pass ending at 14:09 is due again
  // at once, one ending at 14:10 after the interval.
  if (scheduler_ && !progress.failed() && opening.isValid() &&
      lastPassEnded_ < opening.addSecs(qint64{job_.saleBurstMinutes} * 60))
    nextPassAt_ = lastPassEnded_;
  // A site cooling down, or quiet hours, put the next pass off further.
  if (scheduler_) {
    const PaceWait wait = scheduler_->waitFor(job_.address);
    if (wait.until.isValid() && wait.until > nextPassAt_) nextPassAt_ = wait.until;
  }
  // Armed before the signals below, so that a slot calling stop() also stops this timer.
  timer_.start(static_cast<int>(std::max<qint64>(0, lastPassEnded_.msecsTo(nextPassAt_))));
  if (!hits.empty()) emit hitsFound(hits);
  const QString error = progress.failed()
                            ? QString::fromStdString(seatWatchFailureText(progress.failures().front()))
                            : QString();
  emit passEnded(!progress.failed(), error);
}

}  // namespace corvaly
