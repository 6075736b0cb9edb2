// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A timetable query run to its end without a window: the real worker hands
// over to a small receiver on the calling thread, whose event loop turns
// until the worker reports. Used by corvaly-cli.

#include <string>

#include "timetable/timetable_worker.h"

namespace corvaly {

// Starts the worker of the kind on `address` (from the kind's address
// builder) and waits for its report; the job's target is set here. Call on a
// thread with a QCoreApplication-driven event loop available (the main one).
template <typename Record>
TimetableReport runTimetableQuery(const TimetablePageKind<Record>& kind, TimetableJob job,
                                  std::string address);

extern template TimetableReport runTimetableQuery(const TimetablePageKind<TimetableTrainRow>&, TimetableJob,
                                                  std::string);
extern template TimetableReport runTimetableQuery(const TimetablePageKind<TimetableStopRow>&, TimetableJob,
                                                  std::string);

}  // namespace corvaly
