// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/pace_shortfall.h"

#include <algorithm>

namespace corvaly {

namespace {

// Requests a minute when no load comes back sooner than every `least` seconds.
double perMinute(const std::vector<PaceLoad>& loads, long long least) {
  double sum = 0;
  for (const PaceLoad& load : loads)
    sum += 60.0 * std::max(1, load.pages) /
           static_cast<double>(std::max<long long>({1, load.intervalSeconds, least}));
  return sum;
}

}  // namespace

std::optional<PaceShortfall> paceShortfall(const std::vector<PaceLoad>& loads, int maxRequestsPerMinute) {
  const int budget = std::max(1, maxRequestsPerMinute);
  // A sum of fractions that equals the budget exactly is within it.
  const auto kept = [&](long long least) { return perMinute(loads, least) <= budget * (1 + 1e-9); };
  if (kept(0)) return std::nullopt;
  // Every load at the interval of one round of all pages keeps the budget.
  long long pages = 0;
  for (const PaceLoad& load : loads) pages += std::max(1, load.pages);
  long long low = 1, high = (60 * pages + budget - 1) / budget;
  while (low < high) {
    const long long middle = low + (high - low) / 2;
    if (kept(middle))
      high = middle;
    else
      low = middle + 1;
  }
  return PaceShortfall{budget, static_cast<int>(std::min<long long>(high, 1LL << 30))};
}

std::string paceShortfallText(const PaceShortfall& shortfall) {
  return std::to_string(shortfall.maxRequestsPerMinute) + " 个查询/分钟只够每 " +
         std::to_string(shortfall.intervalSeconds) + " 秒查一次";
}

}  // namespace corvaly
