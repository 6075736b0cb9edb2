// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How each board has fared over a collection: passes, good ones, failures by
// kind, the last good pass and the failures since. A board that fails every
// pass must not look like a quiet board.

#include <QDateTime>
#include <array>
#include <optional>
#include <string>

#include "fetch/fetch_failure.h"

namespace corvaly {

// A board is marked failing once this many passes in a row have failed.
inline constexpr int kResaleFailingPasses = 5;

struct ResaleBoardHealth {
  int passes = 0;  // ended passes, cancelled ones not counted
  int good = 0;    // passes that delivered a page
  std::array<int, kFetchFailureKindCount> failedByKind{};
  QDateTime lastGood;         // invalid before the first good pass
  int failuresSinceGood = 0;  // failed passes since the last good one (or the start)
  FetchFailure lastFailure;   // meaningful once a pass failed

  bool failing() const { return failuresSinceGood >= kResaleFailingPasses; }
  bool neverDelivered() const { return passes > 0 && good == 0; }
};

// One ended pass: `failure` empty when the page was delivered and read. A
// cancelled pass (a newer query, leaving) says nothing about the board.
void recordBoardPass(ResaleBoardHealth& health, const std::optional<FetchFailure>& failure,
                     const QDateTime& at);

// How the board stands, as the resale view says it after the board's name
// (UTF-8): its last good pass and the failures since, and for a failing
// board that it has failed that many passes in a row.
std::string boardStateText(const ResaleBoardHealth& health);

}  // namespace corvaly
