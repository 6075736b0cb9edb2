#include "timetable/timetable_collector.h"

#include <QEventLoop>
#include <optional>

namespace corvaly {

namespace {

class TimetableCollector : public QObject, public TimetableReceiver {
 public:
  void updateInfo_SKB_ZZ(const TimetableReport& report) override { take(report); }
  void updateInfo_SKB_CC(const TimetableReport& report) override { take(report); }

  TimetableReport wait() {
    if (!report_) loop_.exec();
    return *report_;
  }

 private:
  void take(const TimetableReport& report) {
    report_ = report;
    loop_.quit();
  }

  QEventLoop loop_;
  std::optional<TimetableReport> report_;
};

}  // namespace

TimetableReport runTimetableQuery(TimetableKind kind, TimetableJob job, std::string address) {
  TimetableCollector collector;
  const auto workers = std::make_shared<Leaving>();
  job.target = TimetableTarget::of(&collector, workers);
  if (kind == TimetableKind::StationToStation)
    TMyThread_SKB_ZZ::launch(job, std::move(address), std::string(kRowMarker_SKB_ZZ));
  else
    TMyThread_SKB_CC::launch(job, std::move(address), std::string(kRowMarker_SKB_CC));
  const TimetableReport report = collector.wait();
  // Every worker has handed over; their threads end and are deleted here
  // rather than left running when the command returns.
  finishLeaving(*workers, std::chrono::seconds(5));
  return report;
}

}  // namespace corvaly
