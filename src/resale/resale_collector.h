// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A resale collection run without a window: the real control and workers,
// with a small object on the calling thread standing in for the view. Used by
// corvaly-cli.

#include <optional>
#include <vector>

#include "resale/resale_control.h"

namespace corvaly {

struct ResaleRun {
  std::optional<ResaleInputHint> refused;  // the checks refused to start
  std::vector<ResaleReport> reports;       // one per worker, in the order they ended
};

// Runs `passes` collection passes `intervalMs` apart (the last one in
// single-pass mode) and waits for every worker they started; the job's
// collection then holds what they admitted. Call on the thread of the
// application's event loop.
ResaleRun runResalePasses(ResaleJob job, const ResaleQuery& query, int passes, int intervalMs);

}  // namespace corvaly
