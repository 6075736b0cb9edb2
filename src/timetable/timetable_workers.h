#pragma once
// The timetable window's workers: one per query, fetching the page, cutting
// each row into a record under listLock and handing over to a receiver on the
// interface thread (the window, or the command line's collector).

#include <QThread>
#include <memory>
#include <string>
#include <string_view>

#include "core/hand_over.h"
#include "core/shared_state.h"
#include "fetch/http_fetch.h"
#include "timetable/timetable_records.h"

namespace corvaly {

// What a worker tells its receiver when it ends.
struct TimetableReport {
  bool failed = false;  // the fetch or the cutting stopped early
  std::string error;    // why (UTF-8), for the command line
  int rows = 0;         // records it appended
};

// Implemented by an object living on the interface thread; the call runs there
// while the worker waits. Every worker makes exactly one such call, failed or
// not, unless its receiver is gone.
class TimetableReceiver {
 public:
  virtual void updateInfo_SKB_ZZ(const TimetableReport& report) = 0;
  virtual void updateInfo_SKB_CC(const TimetableReport& report) = 0;

 protected:
  ~TimetableReceiver() = default;
};

// The receiver and the object whose life decides whether it is still there.
using TimetableTarget = HandOverTarget<TimetableReceiver>;

// What a worker needs besides its address and row marker.
struct TimetableJob {
  SharedStatePtr state;                   // its listLock guards the lists
  std::shared_ptr<TimetableLists> lists;  // the window's zzList and ccList
  std::string timetableHost;
  TimetableTarget target;
  FetchLimits limits;
};

// Fetch, cut and hand over, common to both kinds. Created running by the
// kinds' launch(); deletes itself when finished.
class TimetableWorker : public QThread {
 protected:
  TimetableWorker(TimetableJob job, std::string address, std::string rowMarker);

  void run() final;
  // Builds the record of one row and appends it unless its train number is
  // empty; true when appended.
  virtual bool getRowInfo(std::string_view row) = 0;
  virtual void updateInfo(TimetableReceiver& receiver, const TimetableReport& report) = 0;

  TimetableJob job_;

 private:
  std::string address_;
  std::string rowMarker_;
};

class TMyThread_SKB_ZZ final : public TimetableWorker {
 public:
  // address from getURL_SKB_ZZ, rowMarker kRowMarker_SKB_ZZ.
  static void launch(const TimetableJob& job, std::string address, std::string rowMarker);

 private:
  TMyThread_SKB_ZZ(const TimetableJob& job, std::string address, std::string rowMarker);
  bool getRowInfo(std::string_view row) override { return getRowInfo_SKB_ZZ(row); }
  bool getRowInfo_SKB_ZZ(std::string_view row);
  void updateInfo(TimetableReceiver& receiver, const TimetableReport& report) override {
    receiver.updateInfo_SKB_ZZ(report);
  }

  TimetableSiteLinks links_;
};

class TMyThread_SKB_CC final : public TimetableWorker {
 public:
  // address from getURL_SKB_CC, rowMarker kRowMarker_SKB_CC.
  static void launch(const TimetableJob& job, std::string address, std::string rowMarker);

 private:
  TMyThread_SKB_CC(const TimetableJob& job, std::string address, std::string rowMarker);
  bool getRowInfo(std::string_view row) override { return getRowInfo_SKB_CC(row); }
  bool getRowInfo_SKB_CC(std::string_view row);
  void updateInfo(TimetableReceiver& receiver, const TimetableReport& report) override {
    receiver.updateInfo_SKB_CC(report);
  }
};

}  // namespace corvaly
