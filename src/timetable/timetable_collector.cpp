// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/timetable_collector.h"

#include <QEventLoop>
#include <optional>

namespace corvaly {

namespace {

// Makes a worker's asynchronous query look like a plain call. runTimetableQuery launches the
// worker with a collector as its target, and wait runs a local event loop until
// timetableQueryEnded stores the report and quits it.
class TimetableCollector : public QObject, public TimetableReceiver {
 public:
  void timetableQueryEnded(const TimetableReport& report) override {
    report_ = report;
    loop_.quit();
  }

  TimetableReport wait() {
    // A report that is already there skips the loop: a quit sent before exec would be lost and the
    // wait would not end.
    if (!report_) loop_.exec();
    return *report_;
  }

 private:
  QEventLoop loop_;
  std::optional<TimetableReport> report_;
};

}  // namespace

template <typename Record>
TimetableReport runTimetableQuery(const TimetablePageKind<Record>& kind, TimetableJob job,
                                  std::string address) {
  TimetableCollector collector;
  const auto workers = std::make_shared<Leaving>();
  job.target = TimetableTarget::of(&collector, workers);
  launchTimetableWorker(job, kind, std::move(address));
  const TimetableReport report = collector.wait();
  // Every worker has handed over; their threads end and are deleted here
  // rather than left running when the command returns.
  finishLeaving(*workers, std::chrono::seconds(5));
  return report;
}

// The template's body is in this source file, so each record type callers use needs an
// instantiation here to link.
template TimetableReport runTimetableQuery(const TimetablePageKind<TimetableTrainRow>&, TimetableJob,
                                           std::string);
template TimetableReport runTimetableQuery(const TimetablePageKind<TimetableStopRow>&, TimetableJob,
                                           std::string);

}  // namespace corvaly
