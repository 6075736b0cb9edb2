// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_board_health.h"

#include <QString>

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
  // The kind serves as the index, so its values must run from 0 to below kFetchFailureKindCount.
  ++health.failedByKind[static_cast<size_t>(failure->kind)];
  ++health.failuresSinceGood;
  health.lastFailure = *failure;
}

std::string boardStateText(const ResaleBoardHealth& health) {
  const std::string lastGood = health.lastGood.time().toString(QStringLiteral("HH:mm:ss")).toStdString();
  const std::string failures = std::to_string(health.failuresSinceGood);
  if (health.passes == 0) return "尚无结果";
  // Tested before the milder texts, which a failing board would reach too. With a good pass at
  // 10:00:00, four failures read "上次正常 10:00:00，此后失败 4 次"; the fifth turns this into "连续失败 5
  // 次，上次正常 10:00:00".
  if (health.failing())
    return "连续失败 " + failures + " 次，" +
           (health.good > 0 ? "上次正常 " + lastGood : std::string("从未成功"));
  if (health.failuresSinceGood == 0) return "正常 " + lastGood;
  if (health.good == 0) return "失败 " + failures + " 次，尚未成功";
  return "上次正常 " + lastGood + "，此后失败 " + failures + " 次";
}

}  // namespace corvaly
