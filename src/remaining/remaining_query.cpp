#include "remaining/remaining_query.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <exception>

#include "app/hand_over.h"
#include "fetch/http_fetch.h"
#include "remaining/remaining_source.h"

namespace corvaly {

unsigned beginYpQuery(YpQueryState& state) {
  QMutexLocker lock(&state.listLock);
  state.ypList.clear();
  return ++state.ypQueryId;
}

void startYpQuery(const YpQueryJob& job, const std::string& address) { TMyThread_YP::launch(job, address, true, 1); }

bool YpQueryProgress::add(const YpPageReport& report) {
  if (report.queryId != queryId_) return false;
  ++reported_;
  rows_ += report.rows;
  if (report.first) expected_ = 1 + report.furtherPages;
  if (report.failed) failures_.push_back(report);
  return true;
}

bool YpQueryProgress::done() const { return expected_ >= 0 && reported_ >= expected_; }

TMyThread_YP::TMyThread_YP(const YpQueryJob& job, std::string address, bool first, int page)
    : job_(job), address_(std::move(address)), first_(first), page_(page) {}

void TMyThread_YP::launch(const YpQueryJob& job, std::string address, bool first, int page) {
  auto* worker = new TMyThread_YP(job, std::move(address), first, page);
  startSelfDeleting(worker);
}

void TMyThread_YP::run() {
  YpPageReport report;
  report.queryId = job_.queryId;
  report.page = page_;
  report.first = first_;
  report.failed = !runWorkerSteps(report.error, [&] {
    const std::string page = httpGet(address_, job_.hostName);
    YpRowWalk walk(page);
    if (first_) {
      // Kept in a local: a first worker of a newer query may overwrite the
      // shared count while this one is still starting its pages.
      const int pageCount = readPageCount(walk.rows());
      job_.state->ypPageCount = pageCount;
      report.pageCount = pageCount;
      for (int i = 2; i <= pageCount; ++i) {
        launch(job_, address_ + std::to_string(i), false, i);
        ++report.furtherPages;
      }
    }
    for (int i = 0; i < walk.count(); ++i)
      if (getRowInfo_YP(walk.next())) ++report.rows;
  });
  YpReceiver* receiver = job_.target.receiver;
  if (report.failed) handOver(job_.target.object, [&] { receiver->fetchFailed_YP(report); });
  handOver(job_.target.object, [&] { receiver->updateInfo_YP(report); });
}

bool TMyThread_YP::getRowInfo_YP(std::string_view row) {
  YpQueryState& state = *job_.state;
  QMutexLocker lock(&state.listLock);
  if (state.ypQueryId != job_.queryId || job_.target.object.isNull()) return false;
  state.ypList.push_back(readYpRow(row));
  return true;
}

}  // namespace corvaly
