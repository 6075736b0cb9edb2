// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/remaining_query.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <algorithm>
#include <exception>

#include "core/hand_over.h"
#include "fetch/fetch_steps.h"
#include "fetch/http_fetch.h"
#include "remaining/remaining_source.h"

namespace corvaly {

// Reads the pages of a remaining-ticket query in workers and reports each page to a receiver.
// beginRemainingQuery() has to come first, since the id it returns ties workers, rows and reports
// together. The first page's worker learns the page count and starts workers for the rest, unless
// the caller asks for those pages itself. Once a newer query begins, rows of the older one are
// refused, and RemainingQueryProgress ignores reports that carry another id.
std::string remainingFailedPageText(const FetchFailure& failure) {
  switch (failure.kind) {
    case FetchFailureKind::NotRecognised:
      return std::string(kPageNotRecognisedText);
    // The site answered: waiting helps, the settings and the network do not.
    case FetchFailureKind::RefusedBySite:
      return fetchFailureText(failure) + "，稍后再试！";
    default:
      return kRemainingFailedText;
  }
}

unsigned beginRemainingQuery(RemainingQueryState& state) {
  // Clearing and raising the id happen under one lock, the same that appendRow holds while it
  // checks the id. A late row therefore lands before the clearing or is refused.
  QMutexLocker lock(&state.listLock);
  state.clearRows();
  return ++state.currentQueryId;
}

void startRemainingQuery(const RemainingQueryJob& job, const std::string& address) {
  RemainingPageWorker::launch(job, address);
}

void startRemainingPage(const RemainingQueryJob& job, const std::string& address, int page) {
  RemainingPageWorker::launchPage(job, address, page);
}

bool RemainingQueryProgress::add(const RemainingPageReport& report) {
  if (report.queryId != queryId_) return false;
  ++reported_;
  rows_ += report.rows;
  dropped_ += report.dropped;
  emptied_ += report.emptied;
  // Only the first page knows the total: 3 further pages make 4 reports to wait for. If it fails
  // before the page count is read, furtherPages adds nothing and its own report completes the
  // query.
  if (report.first) expected_ = 1 + report.furtherPages;
  if (report.failed) failures_.push_back(report);
  return true;
}

// Further pages may report before the first one does; they are counted, but the query is not done
// until expected_ has been set.
bool RemainingQueryProgress::done() const { return expected_ >= 0 && reported_ >= expected_; }

RemainingPageWorker::RemainingPageWorker(const RemainingQueryJob& job, std::string address,
                                         std::shared_ptr<RemainingPageTurns> turns)
    : job_(job), address_(std::move(address)), turns_(std::move(turns)) {}

void RemainingPageWorker::launch(const RemainingQueryJob& job, std::string address) {
  startSelfDeleting(new RemainingPageWorker(job, std::move(address), nullptr), job.target.leaving.get());
}

void RemainingPageWorker::launchPage(const RemainingQueryJob& job, std::string address, int page) {
  startSelfDeleting(
      new RemainingPageWorker(job, std::move(address), std::make_shared<RemainingPageTurns>(page, page)),
      job.target.leaving.get());
}

void RemainingPageWorker::run() {
  // Without turns this is the first page's worker. With them it takes page after page until take()
  // returns 0, so a few workers can get through many pages.
  if (!turns_) {
    runPage(1);
    return;
  }
  while (const int page = turns_->take()) runPage(page);
}

void RemainingPageWorker::runPage(int page) {
  const bool first = page == 1;
  RemainingPageReport report;
  report.queryId = job_.queryId;
  report.page = page;
  report.first = first;
  const SiteDescription& site = *job_.site;
  // A page past what the site can plausibly send ends as too large at once.
  FetchLimits limits = job_.limits;
  limits.maxBodyBytes = std::min(limits.maxBodyBytes, site.maxPageBytes);
  report.failed = !runFetchSteps(report.failure, report.error, [&] {
    // The first address is used as given, and a further page appends its number, so page 3 is
    // address_ followed by "3".
    const std::string text =
        job_.fetch.get(first ? address_ : address_ + std::to_string(page), job_.hostName, limits,
                       cancelOnLeaving(job_.target.leaving, [this] { return !current(); }));
    // Rows go into the shared list as they are read, so a page that fails later may leave some
    // behind. The page count matters only on page 1, or further pages would start workers again.
    const SitePageReading reading = readRemainingPage(
        site, text, [&](int pageCount) { if (first) startFurtherPages(pageCount, report); },
        [&](RemainingTicketRow&& row) {
          if (appendRow(page, std::move(row))) ++report.rows;
        });
    report.dropped = static_cast<int>(reading.dropped.size());
    report.emptied = reading.emptiedFields();
    // Comes last so that the dropped and emptied counts are in the report even if the page is
    // rejected here.
    requireReadPage(reading, text);
  });
  RemainingReceiver* receiver = job_.target.receiver;
  // A failed page is told twice, as failed and then as ended, so pages should be counted in
  // pageEnded alone.
  if (report.failed) handOver(job_.target, [&] { receiver->pageFailed(report); });
  handOver(job_.target, [&] { receiver->pageEnded(report); });
}

void RemainingPageWorker::startFurtherPages(int pageCount, RemainingPageReport& report) {
  // Kept in the report: a first worker of a newer query may overwrite the
  // shared count while this one is still starting its pages.
  job_.state->pageCount = pageCount;
  report.pageCount = pageCount;
  // A page count of 0 gives 0 further pages, not -1. It is set before the return below because the
  // caller's progress needs it too.
  report.furtherPages = std::max(pageCount - 1, 0);
  if (job_.furtherPagesByCaller) return;
  const auto turns = std::make_shared<RemainingPageTurns>(pageCount);
  // With 3 pages, no more than 2 workers start. They share one `turns`, from which each takes its
  // next page.
  for (int i = 0; i < std::min(report.furtherPages, kRemainingPagesAtOnce); ++i)
    startSelfDeleting(new RemainingPageWorker(job_, address_, turns), job_.target.leaving.get());
}

bool RemainingPageWorker::current() const { return job_.state->currentQueryId == job_.queryId; }

bool RemainingPageWorker::appendRow(int page, RemainingTicketRow row) {
  RemainingQueryState& state = *job_.state;
  QMutexLocker lock(&state.listLock);
  if (!current() || job_.target.object.isNull()) return false;
  state.addRow(page, std::move(row));
  return true;
}

}  // namespace corvaly
