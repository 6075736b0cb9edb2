#pragma once
// A timetable query run to its end without a window: the real worker hands
// over to a small receiver on the calling thread, whose event loop turns
// until the worker reports. Used by corvaly-cli.

#include <string>

#include "timetable/timetable_workers.h"

namespace corvaly {

enum class TimetableKind { StationToStation, ByTrain };

// Starts the worker of the kind on `address` (from the kind's address
// builder) and waits for its report; the job's target is set here. Call on a
// thread with a QCoreApplication-driven event loop available (the main one).
TimetableReport runTimetableQuery(TimetableKind kind, TimetableJob job, std::string address);

}  // namespace corvaly
