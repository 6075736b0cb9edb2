// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_runner.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/gbk.h"
#include "core/settings.h"
#include "fetch/fetch_scheduler.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_query_check.h"
#include "watch/site_clock.h"
#include "watch/travel_dates.h"

namespace corvaly {

namespace {

// Keeps one running entry per unpaused saved watch and one job per travel day in the seat watch
// list, tied together by the watch's name. follow() compares a newly read list with the running
// entries and stops or starts whole watches. Hits and pass results come back through recordHits
// and recordPass, which store them in the entry before passing the signal on. The status and
// progress queries then combine that stored text with the live state of the jobs. A minute timer
// removes the jobs of days gone by.
constexpr int kDayCheckMs = 60 * 1000;

// Reads back the day text that start() wrote in the same format; text that does not fit gives a
// null date.
QDate dayOf(const SeatWatchJob& job) {
  return QDate::fromString(QString::fromLatin1(job.date.c_str()), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

WatchRunner::WatchRunner(SeatWatchJob common, const Clock& clock, std::function<double()> jitter,
                         QObject* parent)
    : QObject(parent), common_(std::move(common)), clock_(clock), list_(clock, std::move(jitter)) {
  // Hits and pass ends go through this object's own slots, so a listener that asks for status or
  // progress on the signal already sees the new result.
  connect(&list_, &SeatWatchList::hitsFound, this, &WatchRunner::recordHits);
  connect(&list_, &SeatWatchList::passEnded, this, &WatchRunner::recordPass);
  connect(&list_, &SeatWatchList::changed, this, &WatchRunner::changed);
  connect(&list_, &SeatWatchList::settled, this, &WatchRunner::settled);
  connect(&dayTimer_, &QTimer::timeout, this, &WatchRunner::dropPastDates);
  dayTimer_.start(kDayCheckMs);
}

void WatchRunner::follow(const std::vector<SavedWatch>& watches) {
  // Runs before any snapshot is taken: progress() falls back on these entries, and one left from
  // an older query would mix its hits into the new one's. An entry outlives the resuming of its
  // watch as long as the query stays the same.
  std::erase_if(paused_, [&](const auto& entry) {
    const SavedWatch* now = findWatch(watches, entry.first);
    return !now || !now->sameQuery(entry.second.first);
  });
  // Names are collected first because stop() erases from the map this loop walks.
  std::vector<std::string> gone;
  for (const auto& [name, running] : running_) {
    const SavedWatch* now = findWatch(watches, name);
    if (!now || now->paused || !now->sameQuery(running.watch)) gone.push_back(name);
    // The snapshot must precede stop(), which removes both sources progress() reads: the jobs in
    // the list and the running entry.
    if (now && now->paused && now->sameQuery(running.watch)) paused_[name] = {running.watch, progress(name)};
  }
  for (const std::string& name : gone) stop(name);
  // A watch whose query changed was stopped just above, so it is missing from the map here and
  // starts afresh with its new fields.
  for (const SavedWatch& watch : watches)
    if (!watch.paused && !running_.contains(watch.name)) start(watch);
  emit changed();
}

void WatchRunner::start(const SavedWatch& watch) {
  // The entry is made before any check, so a refused watch has one too: it holds the refusal for
  // status(), and follow() does not try the same query again each time the list is read.
  Running& running = running_[watch.name];
  running.watch = watch;
  for (const QDate& day : datesFrom(watch.dates, clock_.today())) {
    const std::string date = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const RemainingQueryCheck checked =
        prepareRemainingQuery({watch.from, watch.to, date, ""}, common_.hostName, clock_);
    if (const auto* problem = std::get_if<RemainingInputProblem>(&checked)) {
      // No day of it runs: a station the table does not know fails them all.
      list_.stopIf([&](const SeatWatchJob& job) { return job.name == watch.name; });
      running.refusal = toQString(problem->hint);
      emit refused(watch, running.refusal);
      return;
    }
    SeatWatchJob job = common_;
    job.address = std::get<PreparedRemainingQuery>(checked).address;
    job.date = date;
    job.scope = {watch.trains, watch.seatClasses, watch.window, std::string(kInitialClassFilter),
                 watch.minSeats};
    // The least interval applies to the watch's own value and to the common one alike, so a small
    // number in the file cannot go below it.
    job.intervalSeconds = std::max(watch.intervalSeconds.value_or(common_.intervalSeconds),
                                   Settings::kLeastWatchIntervalSeconds);
    job.name = watch.name;
    job.fromStation = watch.from;
    job.toStation = watch.to;
    job.saleMinutes = watch.saleMinutes;
    list_.start(job);
  }
}

void WatchRunner::stop(const std::string& name) {
  list_.stopIf([&](const SeatWatchJob& job) { return job.name == name; });
  running_.erase(name);
}

// Only jobs go; the running entry stays, and status() reports the watch as ended once no date is
// left. The signal goes out at each tick, even when nothing was dropped.
void WatchRunner::dropPastDates() {
  const QDate today = clock_.today();
  list_.stopIf([&](const SeatWatchJob& job) { return dayOf(job) < today; });
  emit changed();
}

void WatchRunner::stopAll() {
  list_.stopAll();
  running_.clear();
}

// Counts names, not jobs: a watch with three days counts once, and a refused one, having no job,
// not at all.
int WatchRunner::runningCount() const {
  int count = 0;
  for (const auto& entry : running_)
    if (std::any_of(list_.watches().begin(), list_.watches().end(),
                    [&](const SeatWatch* w) { return w->job().name == entry.first; }))
      ++count;
  return count;
}

WatchStatus WatchRunner::status(const SavedWatch& watch) const {
  WatchPassFacts facts;
  facts.paused = watch.paused;
  facts.datesLeft = !datesFrom(watch.dates, clock_.today()).empty();
  facts.now = clock_.now();
  const auto found = running_.find(watch.name);
  if (found != running_.end() && !watch.paused) facts.refusal = found->second.refusal;
  // These facts decide only what holds for the whole watch: ended, paused or refused. Otherwise
  // the answer is Running, and the days decide.
  WatchStatus lead = watchStatus(facts);
  if (lead.state != WatchState::Running) return lead;
  // The first day replaces the provisional Running whatever its rank. Running ranks 0 and
  // NotOnSale -1, so a watch with no day on sale yet would otherwise show as running.
  bool first = true;
  for (const WatchDayStatus& day : dayStatuses(watch))
    if (std::exchange(first, false) || leadsState(day.status, lead)) lead = day.status;
  return lead;
}

std::vector<WatchDayStatus> WatchRunner::dayStatuses(const SavedWatch& watch) const {
  std::vector<WatchDayStatus> days;
  const auto found = running_.find(watch.name);
  if (found == running_.end() || watch.paused || !found->second.refusal.isEmpty()) return days;
  for (const SeatWatch* w : list_.watches()) {
    if (w->job().name != watch.name) continue;
    WatchPassFacts facts;
    facts.now = clock_.now();
    facts.nextPass = w->nextPassAt();
    facts.wait = w->wait();
    if (w->beforeOpening()) {
      facts.opensAt = w->opensAt();
      facts.saleTime = QString::fromStdString(clockTimeText(*w->job().saleMinutes));
    }
    const auto failure = found->second.failures.find(w->job().date);
    // The stored text counts only while the job itself reports failures in a row.
    if (w->failuresInARow() > 0 && failure != found->second.failures.end()) facts.failure = failure->second;
    // A pass not yet due asks for no turn, yet the refusal that ended
    // the last one holds it all the same: said at once, not when it is due.
    if (facts.wait.kind == PaceWaitKind::None && common_.scheduler) {
      PaceWait host = common_.scheduler->waitFor(w->job().address);
      if (host.kind == PaceWaitKind::CoolDown || host.kind == PaceWaitKind::QuietHours) {
        // Shows the later of the two times: a cool-down until 10:05 with the next pass at 10:12
        // gives 10:12, as nothing is asked before then.
        if (w->nextPassAt().isValid()) host.until = std::max(host.until, w->nextPassAt());
        facts.wait = host;
      }
    }
    days.push_back({dayOf(w->job()), watchStatus(facts)});
  }
  return days;
}

WatchProgress WatchRunner::progress(const std::string& name) const {
  WatchProgress progress;
  for (const SeatWatch* w : list_.watches()) {
    if (w->job().name != name) continue;
    // Over the days, the latest end and the earliest due time win: ends at 10:00 and 10:04 give
    // 10:04, next passes at 10:09 and 10:07 give 10:07.
    if (w->lastPassEnded().isValid() &&
        (!progress.lastPass.isValid() || w->lastPassEnded() > progress.lastPass))
      progress.lastPass = w->lastPassEnded();
    if (w->nextPassAt().isValid() && (!progress.nextPass.isValid() || w->nextPassAt() < progress.nextPass))
      progress.nextPass = w->nextPassAt();
  }
  if (const auto found = running_.find(name); found != running_.end()) {
    progress.lastHit = found->second.lastHit;
    progress.lastHitAt = found->second.lastHitAt;
    progress.lastHitDate = found->second.lastHitDate;
    progress.lastHitTrain = found->second.lastHitTrain;
  }
  // Kept values only fill gaps. The hit's four fields move together, so a line never stands beside
  // another hit's time or train; the kept next pass is not used.
  if (const auto kept = paused_.find(name); kept != paused_.end()) {
    if (!progress.lastPass.isValid()) progress.lastPass = kept->second.second.lastPass;
    if (progress.lastHit.isEmpty()) {
      progress.lastHit = kept->second.second.lastHit;
      progress.lastHitAt = kept->second.second.lastHitAt;
      progress.lastHitDate = kept->second.second.lastHitDate;
      progress.lastHitTrain = kept->second.second.lastHitTrain;
    }
  }
  return progress;
}

std::optional<PaceShortfall> WatchRunner::paceShortfall() const {
  if (!common_.scheduler) return std::nullopt;
  std::vector<PaceLoad> loads;
  // A day not yet on sale asks nothing of the budget.
  for (const SeatWatch* w : list_.watches())
    if (!w->beforeOpening()) loads.push_back({w->pagesPerPass(), w->job().intervalSeconds});
  // Qualified because the member of the same name hides the free function.
  return corvaly::paceShortfall(loads, common_.scheduler->maxRequestsPerMinute());
}

std::vector<std::pair<std::string, qint64>> WatchRunner::siteClockOffsets() const {
  constexpr qint64 kTellOffsetMs = 2000;
  std::vector<std::pair<std::string, qint64>> offsets;
  if (!common_.scheduler) return offsets;
  for (const auto& [host, date] : common_.scheduler->siteDates()) {
    const std::optional<qint64> offset = siteClockOffsetMs(date.header, date.receivedAt);
    // Either direction counts, but exactly 2000 ms does not: -2500 is listed, 2000 is not. A host
    // without a computable offset is skipped.
    if (offset && std::abs(*offset) > kTellOffsetMs) offsets.emplace_back(host, *offset);
  }
  return offsets;
}

void WatchRunner::recordPass(const SeatWatchJob& job, bool succeeded, const QString& error) {
  // A pass may end after its watch was stopped; then nothing is stored, but the signal still goes
  // out. Success overwrites the day's text with an empty one.
  if (const auto found = running_.find(job.name); found != running_.end())
    found->second.failures[job.date] = succeeded ? QString() : error;
  emit passEnded(job, succeeded, error);
}

void WatchRunner::recordHits(const SeatWatchJob& job, const std::vector<SeatHit>& hits) {
  // An empty result keeps the earlier hit. Of several hits, the first stands for them all.
  if (const auto found = running_.find(job.name); found != running_.end() && !hits.empty()) {
    found->second.lastHit = seatHitLine(hits.front(), job.date);
    found->second.lastHitAt = clock_.now();
    found->second.lastHitDate = job.date;
    found->second.lastHitTrain = hits.front().row.trainNo;
  }
  emit hitsFound(job, hits);
}

}  // namespace corvaly
