// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remaining-ticket query's own state: the rows of the current query and
// what tells them from an older query's. The rows are guarded by the
// program's one listLock.

#include <QMutex>
#include <algorithm>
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

  std::vector<RemainingTicketRow> rows;     // rows of the current query, in the site's page order
  std::vector<int> rowPages;                // the result page of each row
  std::atomic<int> pageCount{0};            // read by the first worker of the latest query
  std::atomic<unsigned> currentQueryId{0};  // rows of an older query are dropped

  // With listLock held: the row goes after the rows of its own page and of
  // every page before it, so the list reads as the site's pages do whatever
  // order they arrive in.
  void addRow(int page, RemainingTicketRow row) {
    const auto at = std::upper_bound(rowPages.begin(), rowPages.end(), page) - rowPages.begin();
    rowPages.insert(rowPages.begin() + at, page);
    rows.insert(rows.begin() + at, std::move(row));
  }
  void clearRows() {
    rows.clear();
    rowPages.clear();
  }
};

using RemainingQueryStatePtr = std::shared_ptr<RemainingQueryState>;

}  // namespace corvaly
