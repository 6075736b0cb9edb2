// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/timetable_worker.h"

#include <QMutexLocker>
#include <QThread>

#include "fetch/fetch_steps.h"
#include "fetch/row_walk.h"
#include "timetable/timetable_reading.h"

namespace corvaly {

namespace {

template <typename Record>
class TimetableWorker final : public QThread {
 public:
  TimetableWorker(const TimetableJob& job, const TimetablePageKind<Record>& kind, std::string address)
      : job_(job), kind_(kind), address_(std::move(address)), links_(job.timetableHost) {}

 private:
  void run() override {
    TimetableReport report;
    report.kind = kind_.kind;
    report.failed = !runFetchSteps(report.failure, report.error, [&] {
      const std::string page = job_.fetch.download(address_, job_.limits, cancelOnLeaving(job_.target.leaving));
      requireResultPage(page, kind_.rowMarker, kind_.resultFrame, kind_.emptyPage);
      forEachRow(page, kind_.rowMarker, [&](std::string_view row) {
        const TimetableRowVerdict verdict = keepRow(row);
        if (verdict == TimetableRowVerdict::Kept) ++report.rows;
        if (verdict == TimetableRowVerdict::Implausible) ++report.dropped;
      });
      requireSomeRowKept(report.rows, report.dropped);
      report.emptied = emptied_;
    });
    TimetableReceiver* receiver = job_.target.receiver;
    handOver(job_.target, [&] { receiver->timetableQueryEnded(report); });
  }

  // Appends the row's record if it is kept.
  TimetableRowVerdict keepRow(std::string_view row) {
    QMutexLocker lock(&job_.state->listLock);
    Record record = readTimetableRow(kind_, row, links_);
    const TimetableRowVerdict verdict = judgeTimetableRow(kind_, record, emptied_);
    if (verdict == TimetableRowVerdict::Kept) ((*job_.lists).*kind_.list).push_back(std::move(record));
    return verdict;
  }

  TimetableJob job_;
  const TimetablePageKind<Record>& kind_;
  std::string address_;
  TimetableSiteLinks links_;
  int emptied_ = 0;  // fields of kept rows shown empty
};

}  // namespace

template <typename Record>
void launchTimetableWorker(const TimetableJob& job, const TimetablePageKind<Record>& kind,
                           std::string address) {
  startSelfDeleting(new TimetableWorker<Record>(job, kind, std::move(address)), job.target.leaving.get());
}

template void launchTimetableWorker(const TimetableJob&, const TimetablePageKind<TimetableTrainRow>&,
                                    std::string);
template void launchTimetableWorker(const TimetableJob&, const TimetablePageKind<TimetableStopRow>&,
                                    std::string);

}  // namespace corvaly
