#pragma once
// A resale collection run without a window: the real control and workers,
// with a small object on the calling thread standing in for the view. Used by
// corvaly-cli.

#include <optional>
#include <vector>

#include "resale/resale_control.h"

namespace corvaly {

struct SpRun {
  std::optional<SpInputHint> refused;  // the checks refused to start
  std::vector<SpReport> reports;       // one per worker, in the order they ended
};

// Runs `passes` collection passes `intervalMs` apart (the last one in
// single-pass mode) and waits for every worker they started; the job's
// collection then holds what they admitted. Call on the thread of the
// application's event loop.
SpRun runResalePasses(SpJob job, const SpQuery& query, int passes, int intervalMs);

}  // namespace corvaly
