// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timetable window's worker: one per query, run with the description of
// its page kind. It fetches the page, cuts each row into a record under
// listLock and hands over to a receiver on the interface thread (the window,
// or the command line's collector).

#include <memory>
#include <string>

#include "core/hand_over.h"
#include "core/shared_state.h"
#include "fetch/http_fetch.h"
#include "fetch/paced_fetch.h"
#include "timetable/timetable_page_kinds.h"

namespace corvaly {

// What a worker tells its receiver when it ends.
struct TimetableReport {
  TimetableKind kind = TimetableKind::StationToStation;  // whose query ended
  bool failed = false;   // the fetch failed, the page was not recognised or the cutting stopped early
  FetchFailure failure;  // its kind, when failed
  std::string error;     // why (UTF-8), for the command line
  int rows = 0;          // records it appended
  int dropped = 0;       // rows left out for a key field the site would not show
  int emptied = 0;       // fields of kept rows shown empty
};

// Implemented by an object living on the interface thread; the call runs there
// while the worker waits. Every worker makes exactly one such call, failed or
// not, unless its receiver is gone.
class TimetableReceiver {
 public:
  virtual void timetableQueryEnded(const TimetableReport& report) = 0;

 protected:
  ~TimetableReceiver() = default;
};

// The receiver and the object whose life decides whether it is still there.
using TimetableTarget = HandOverTarget<TimetableReceiver>;

// What a worker needs besides its page kind and address.
struct TimetableJob {
  SharedStatePtr state;                   // its listLock guards the lists
  std::shared_ptr<TimetableLists> lists;  // the kind's list gets the records
  std::string timetableHost;
  TimetableTarget target;
  FetchLimits limits;
  // The page goes through it; a scheduler's fetch counts it for the pace.
  PacedFetch fetch = {};
};

// Starts a worker for the address the kind built; it deletes itself when
// finished.
template <typename Record>
void launchTimetableWorker(const TimetableJob& job, const TimetablePageKind<Record>& kind,
                           std::string address);

extern template void launchTimetableWorker(const TimetableJob&, const TimetablePageKind<TimetableTrainRow>&,
                                           std::string);
extern template void launchTimetableWorker(const TimetableJob&, const TimetablePageKind<TimetableStopRow>&,
                                           std::string);

}  // namespace corvaly
