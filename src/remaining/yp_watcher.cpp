/*
 * Runs a seat query over and over and turns each pass into signals. start() opens the first pass;
 * its workers' reports gather in progress_ until the pass is done, then the rows are copied under
 * listLock, matched by the tracker, and the single-shot timer is set for the next pass. progress_
 * holds a value only while a pass is in flight, and both busy() and stop() rest on that.
 */
#include "remaining/yp_watcher.h"

#include <QJsonObject>
#include <QMutexLocker>
#include <algorithm>

#include "fetch/gbk.h"

namespace corvaly {

std::vector<std::pair<std::string, std::string>> ypHitFields(const YpHit& hit, const std::string& date) {
  const TInfo_YP& r = hit.row;
  // hit.seatClass is used as an index unchecked, so it must lie within kYpSeatClasses.
  const YpSeatClass& seat = kYpSeatClasses[hit.seatClass];
  return {{"date", date},
          {"trainNo", r.trainNo},
          {"seatClass", utf8ToGbk(seat.name)},
          {"seats", r.*seat.member},
          {"fromStation", r.fromStation},
          {"toStation", r.toStation},
          {"departTime", r.departTime},
          {"arriveTime", r.arriveTime}};
}

QJsonArray ypHitRows(const std::vector<YpHit>& hits, const std::string& date) {
  QJsonArray rows;
  for (const YpHit& hit : hits) {
    QJsonObject row;
    for (const auto& [name, value] : ypHitFields(hit, date))
      row.insert(QString::fromStdString(name), toQString(value));
    rows.append(row);
  }
  return rows;
}

YpWatcher::YpWatcher(YpWatchJob job, const Clock& clock, std::function<double()> jitter, QObject* parent)
    : QObject(parent),
      job_(std::move(job)),
      clock_(clock),
      state_(std::make_shared<YpQueryState>(job_.shared)),
      pacer_(job_.intervalSeconds, std::move(jitter)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &YpWatcher::runPass);
}

YpWatcher::~YpWatcher() { beginYpQuery(*state_); }

void YpWatcher::start() { runPass(); }

void YpWatcher::stop() {
  stopped_ = true;
  timer_.stop();
  beginYpQuery(*state_);
  // With a pass in flight, settled() waits for its last report in updateInfo_YP.
  if (!busy()) emit settled();
}

void YpWatcher::runPass() {
  const unsigned queryId = beginYpQuery(*state_);
  // Set before the workers start, since updateInfo_YP drops a report that finds no progress.
  progress_.emplace(queryId);
  startYpQuery(
      YpQueryJob{job_.hostName, state_, queryId, YpTarget::of(this, job_.shared->leaving), job_.limits},
      job_.address);
}

void YpWatcher::updateInfo_YP(const YpPageReport& report) {
  if (!progress_ || !progress_->add(report) || !progress_->done()) return;
  if (!stopped_) {
    endPass();
    return;
  }
  progress_.reset();
  emit settled();
}

void YpWatcher::endPass() {
  // Copied and reset before the signals, so a slot that calls stop() finds busy() false and gets
  // settled() at once.
  const YpQueryProgress progress = *progress_;
  progress_.reset();
  std::vector<TInfo_YP> rows;
  {
    QMutexLocker lock(&state_->listLock);
    rows = state_->ypList;
  }
  // Rows of a pass that failed part-way are still what the site said: their
  // seats count, and only the pacing sees the failure.
  const std::vector<YpHit> hits = tracker_.pass(rows, job_.scope);
  lastPassEnded_ = clock_.now();
  nextPassAt_ = pacer_.afterPass(!progress.failed(), lastPassEnded_);
  // Started before the signals, so that stop() called from a slot still cancels it. A next time
  // already past gives 0 ms, not a negative interval.
  timer_.start(static_cast<int>(std::max<qint64>(0, lastPassEnded_.msecsTo(nextPassAt_))));
  if (!hits.empty()) emit hitsFound(hits);
  const QString error =
      progress.failed() ? QString::fromStdString(progress.failures().front().error) : QString();
  emit passEnded(!progress.failed(), error);
}

}  // namespace corvaly
