/*
 * Runs one timetable query on a thread of its own. run() downloads the page and passes each row to
 * the kind's getRowInfo, which appends a record to the shared list under listLock; then it hands
 * the report to the receiver. The base class fixes that order, and the two subclasses supply the
 * row reader, the list and the receiver call.
 */
#include "timetable/timetable_workers.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <exception>

#include "core/hand_over.h"
#include "fetch/http_fetch.h"

namespace corvaly {

TimetableWorker::TimetableWorker(TimetableJob job, std::string address, std::string rowMarker)
    : job_(std::move(job)), address_(std::move(address)), rowMarker_(std::move(rowMarker)) {}

void TimetableWorker::run() {
  TimetableReport report;
  // Rows appended before a step stops early stay in the list and in report.rows, so a failed
  // report can still have rows.
  report.failed = !runWorkerSteps(report.error, [&] {
    const std::string page = downloadText(address_, job_.limits, cancelOnLeaving(job_.target.leaving));
    forEachTimetableRow(page, rowMarker_, [&](std::string_view row) {
      if (getRowInfo(row)) ++report.rows;
    });
  });
  // Only the pointer is copied here. It is used inside the hand-over, because the receiver may be
  // gone by now.
  TimetableReceiver* receiver = job_.target.receiver;
  handOver(job_.target, [&] { updateInfo(*receiver, report); });
}

TMyThread_SKB_ZZ::TMyThread_SKB_ZZ(const TimetableJob& job, std::string address, std::string rowMarker)
    : TimetableWorker(job, std::move(address), std::move(rowMarker)), links_(job.timetableHost) {}

void TMyThread_SKB_ZZ::launch(const TimetableJob& job, std::string address, std::string rowMarker) {
  startSelfDeleting(new TMyThread_SKB_ZZ(job, std::move(address), std::move(rowMarker)),
                    job.target.leaving.get());
}

bool TMyThread_SKB_ZZ::getRowInfo_SKB_ZZ(std::string_view row) {
  // Held while the row is read as well as for the append, one row at a time, so other users of the
  // lists get in between rows.
  QMutexLocker lock(&job_.state->listLock);
  TimetableTrainRow record = readRow_SKB_ZZ(row, links_);
  if (record.trainNo.empty()) return false;
  job_.lists->zzList.push_back(std::move(record));
  return true;
}

TMyThread_SKB_CC::TMyThread_SKB_CC(const TimetableJob& job, std::string address, std::string rowMarker)
    : TimetableWorker(job, std::move(address), std::move(rowMarker)) {}

void TMyThread_SKB_CC::launch(const TimetableJob& job, std::string address, std::string rowMarker) {
  startSelfDeleting(new TMyThread_SKB_CC(job, std::move(address), std::move(rowMarker)),
                    job.target.leaving.get());
}

bool TMyThread_SKB_CC::getRowInfo_SKB_CC(std::string_view row) {
  QMutexLocker lock(&job_.state->listLock);
  TimetableStopRow record = readRow_SKB_CC(row);
  if (record.trainNo.empty()) return false;
  job_.lists->ccList.push_back(std::move(record));
  return true;
}

}  // namespace corvaly
