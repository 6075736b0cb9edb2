// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's leaving. main begins it once its event loop has ended; from
// then on every worker's transfer aborts and its hand-over is skipped, and
// main waits for the running workers before it returns. The main window's
// shared state owns it; workers reach it through their targets, so a program
// that never leaves (the command line, a test) may leave it out.

#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>

#include "core/fetch_limits.h"

namespace corvaly {

class Leaving {
 public:
  void begin() { begun_.store(true); }
  bool begun() const { return begun_.load(); }

  // Counts the worker as running from now until it has finished.
  void track(QThread& worker);
  int running() const { return running_.load(); }

 private:
  std::atomic<bool> begun_{false};
  std::atomic<int> running_{0};
};

using LeavingPtr = std::shared_ptr<Leaving>;

// A transfer's cancel question: leaving has begun, or also() says so. Either
// may be empty.
FetchCancel cancelOnLeaving(LeavingPtr leaving, FetchCancel also = {});

// On the interface thread, once its event loop has ended: begins the leaving,
// then serves the queued hand-overs (which now skip) and deletions until no
// worker runs or limit has passed. True when none runs.
bool finishLeaving(Leaving& leaving, std::chrono::milliseconds limit);

}  // namespace corvaly
