#pragma once
// The state that the main window creates at start and its workers share.
// Every record list is guarded by listLock; the two flags are single words
// written by one side and read and cleared only by the housekeeping tick.

#include <QMutex>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "remaining/remaining_record.h"

namespace corvaly {

struct SharedState {
  QMutex listLock;

  std::vector<TInfo_YP> ypList;          // rows of the current remaining-ticket query
  std::atomic<int> ypPageCount{0};       // read by the first worker of the latest query
  std::atomic<unsigned> ypQueryId{0};    // rows of an older query are dropped

  std::vector<std::string> spKnownList;  // post addresses already seen

  // The update check writes updateUrl completely before it raises
  // updateAvailable; the tick reads it only after it has seen the flag.
  std::string updateUrl;
  std::atomic<int> updateAvailable{0};
  std::atomic<int> newResaleFound{0};
};

using SharedStatePtr = std::shared_ptr<SharedState>;

}  // namespace corvaly
