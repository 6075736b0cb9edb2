#pragma once
// The state that the main window creates at start and its workers share.
// Every record list, also those that their queries own, is guarded by
// listLock; the two flags are single words written by one side and read and
// cleared only by the housekeeping tick.

#include <QMutex>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/leaving.h"

namespace corvaly {

struct SharedState {
  QMutex listLock;

  // The update check writes updateUrl completely before it raises
  // updateAvailable; the tick reads it only after it has seen the flag.
  std::string updateUrl;
  std::atomic<int> updateAvailable{0};
  std::atomic<int> newResaleFound{0};

  // Begun by main when the program leaves; every worker of this state asks it.
  const LeavingPtr leaving = std::make_shared<Leaving>();
};

using SharedStatePtr = std::shared_ptr<SharedState>;

}  // namespace corvaly
