// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/timetable_worker.h"

#include <QMutexLocker>
#include <QThread>

#include "fetch/fetch_steps.h"
#include "timetable/timetable_reading.h"

namespace corvaly {

namespace {

template <typename Record>
class TimetableWorker final : public QThread {
 public:
  TimetableWorker(const TimetableJob& job, const TimetablePageKind<Record>& kind, std::string address)
      : job_(job), kind_(kind), address_(std::move(address)) {}

 private:
  void run() override {
    TimetableReport report;
    report.kind = kind_.kind;
    report.failed = !runFetchSteps(report.failure, report.error, [&] {
      const std::string page = job_.fetch.download(address_, job_.limits, cancelOnLeaving(job_.target.leaving));
      const SitePageReading reading =
          readTimetableRecords<Record>(kind_, page, job_.timetableHost, [&](Record&& record) {
            QMutexLocker lock(&job_.state->listLock);
            ((*job_.lists).*kind_.list).push_back(std::move(record));
          });
      report.rows = reading.kept;
      report.dropped = static_cast<int>(reading.dropped.size());
      report.emptied = reading.emptiedFields();
      requireReadPage(reading, page);
    });
    TimetableReceiver* receiver = job_.target.receiver;
    handOver(job_.target, [&] { receiver->timetableQueryEnded(report); });
  }

  TimetableJob job_;
  TimetablePageKind<Record> kind_;  // a copy: it holds the description it reads by
  std::string address_;
};

}  // namespace

template <typename Record>
void launchTimetableWorker(const TimetableJob& job, const TimetablePageKind<Record>& kind,
                           std::string address) {
  // The thread object has no owner here; startSelfDeleting takes it over.
  startSelfDeleting(new TimetableWorker<Record>(job, kind, std::move(address)), job.target.leaving.get());
}

// The template's body is in this file, so a further record type needs its own instantiation here.
template void launchTimetableWorker(const TimetableJob&, const TimetablePageKind<TimetableTrainRow>&,
                                    std::string);
template void launchTimetableWorker(const TimetableJob&, const TimetablePageKind<TimetableStopRow>&,
                                    std::string);

}  // namespace corvaly
