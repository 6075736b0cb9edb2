#include "resale/resale_board_health.h"

namespace corvaly {

void recordBoardPass(ResaleBoardHealth& health, const std::optional<FetchFailure>& failure,
                     const QDateTime& at) {
  if (failure && failure->kind == FetchFailureKind::Cancelled) return;
  ++health.passes;
  if (!failure) {
    ++health.good;
    health.lastGood = at;
    health.failuresSinceGood = 0;
    return;
  }
  ++health.failedByKind[static_cast<size_t>(failure->kind)];
  ++health.failuresSinceGood;
  health.lastFailure = *failure;
}

}  // namespace corvaly
