#pragma once
// The remaining-ticket query's own state: the rows of the current query and
// what tells them from an older query's. The rows are guarded by the
// program's one listLock.

#include <QMutex>
#include <atomic>
#include <memory>
#include <vector>

#include "core/shared_state.h"
#include "remaining/remaining_record.h"

namespace corvaly {

struct RemainingQueryState {
  explicit RemainingQueryState(SharedStatePtr sharedState)
      : shared(std::move(sharedState)), listLock(shared->listLock) {}

  const SharedStatePtr shared;  // owns listLock, kept while any worker runs
  QMutex& listLock;

  std::vector<RemainingTicketRow> rows;     // rows of the current query
  std::atomic<int> pageCount{0};            // read by the first worker of the latest query
  std::atomic<unsigned> currentQueryId{0};  // rows of an older query are dropped
};

using RemainingQueryStatePtr = std::shared_ptr<RemainingQueryState>;

}  // namespace corvaly
