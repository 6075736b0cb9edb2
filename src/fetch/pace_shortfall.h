// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether one host's budget serves every automatic fetch that comes back at
// an interval of its own (a watch's day, every so many seconds), and when it
// cannot, the interval it can keep: the turns go round in order, so the
// fetches due more often than that wait for it, while those due less often
// keep their own.

#include <optional>
#include <string>
#include <vector>

namespace corvaly {

// A fetch that comes back: its pages, each a request, every so many seconds.
struct PaceLoad {
  int pages = 1;
  int intervalSeconds = 60;
};

struct PaceShortfall {
  int maxRequestsPerMinute = 0;
  int intervalSeconds = 0;  // the shortest interval the budget keeps, in whole seconds

  bool operator==(const PaceShortfall&) const = default;
};

// Nothing when every load keeps its own interval.
std::optional<PaceShortfall> paceShortfall(const std::vector<PaceLoad>& loads, int maxRequestsPerMinute);

// As the watch list says it (UTF-8): "20 个查询/分钟只够每 600 秒查一次".
std::string paceShortfallText(const PaceShortfall& shortfall);

}  // namespace corvaly
