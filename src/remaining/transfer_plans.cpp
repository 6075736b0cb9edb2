// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/transfer_plans.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <tuple>

#include "remaining/change_stations.h"
#include "watch/seat_watch_rules.h"

namespace corvaly {

namespace {

// GBK: 小时, 分.
constexpr std::string_view kHours = "\xD0\xA1\xCA\xB1";
constexpr std::string_view kMinutes = "\xB7\xD6";

// A leading number and what follows it.
std::optional<std::pair<int, std::string_view>> readNumber(std::string_view text) {
  // from_chars leaves `end` at the first character after the digits; the rest is returned as a
  // view into the caller's text, so it must not outlive that text.
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || n < 0) return std::nullopt;
  return std::pair(n, text.substr(static_cast<std::size_t>(end - text.data())));
}

// "6小时23分", "6小时" or "23分" as minutes.
std::optional<int> readDuration(std::string_view text) {
  int minutes = 0;
  auto part = readNumber(text);
  if (!part) return std::nullopt;
  // For "6小时23分" this gives 6 * 60 = 360 and reads on from "23分", making 383 at the end. Text
  // without hours skips the branch with minutes still 0.
  if (part->second.substr(0, kHours.size()) == kHours) {
    minutes = part->first * 60;
    const std::string_view rest = part->second.substr(kHours.size());
    if (rest.empty()) return minutes;
    part = readNumber(rest);
    if (!part) return std::nullopt;
  }
  // The unit must be exactly 分 with nothing behind it, so a bare number or trailing text does not
  // read.
  if (part->second != kMinutes) return std::nullopt;
  return minutes + part->first;
}

}  // namespace

std::optional<LegTimes> legTimes(const TransferLeg& leg) {
  const std::optional<int> departs = readClockTime(leg.row.departTime);
  if (!departs) return std::nullopt;
  // Day 1 at 08:05 becomes 1440 + 485 = 1925, which puts legs asked for different days on one
  // scale.
  LegTimes times{leg.day * 1440 + *departs, 0};
  const std::string_view both = leg.row.distanceDuration;
  const std::size_t dash = both.rfind(" - ");
  const std::optional<int> duration =
      dash == std::string_view::npos ? std::nullopt : readDuration(both.substr(dash + 3));
  // The duration goes first because it can carry a ride past a second midnight, which two times of
  // day cannot show.
  if (duration) {
    times.arrives = times.departs + *duration;
    return times;
  }
  const std::optional<int> arrives = readClockTime(leg.row.arriveTime);
  if (!arrives) return std::nullopt;
  // Taking *departs off again leaves 00:00 of the leg's own day. Leaving at 22:00 (1320) and
  // arriving at 06:10 (370) on day 0 gives 0 + 370 + 1440 = 1810.
  times.arrives = times.departs - *departs + *arrives + (*arrives < *departs ? 1440 : 0);
  return times;
}

std::vector<TransferPlan> joinTransferLegs(const std::vector<TransferLeg>& first,
                                           const std::vector<TransferLeg>& second, const ChangeWindow& window,
                                           int limit) {
  // A station's city takes lookups in the station table: once per leg, not per pair.
  std::vector<std::optional<LegTimes>> secondTimes;
  // Both vectors run parallel to `second`, so each of its legs needs an entry here even when its
  // times do not read.
  std::vector<std::string> secondCities;
  for (const TransferLeg& b : second) {
    secondTimes.push_back(legTimes(b));
    secondCities.push_back(stationCity(b.row.fromStation));
  }
  std::vector<TransferPlan> plans;
  for (const TransferLeg& a : first) {
    const std::optional<LegTimes> at = legTimes(a);
    if (!at) continue;
    const std::string arrivalCity = stationCity(a.row.toStation);
    for (std::size_t k = 0; k < second.size(); ++k) {
      const TransferLeg& b = second[k];
      const std::optional<LegTimes>& bt = secondTimes[k];
      // Staying on the same train is the direct ride, not a change.
      if (!bt || b.row.trainNo == a.row.trainNo) continue;
      const bool sameStation = a.row.toStation == b.row.fromStation;
      if (!sameStation && arrivalCity != secondCities[k]) continue;
      // Both moments count from the same midnight, so a change past midnight needs no special
      // case: arriving at 1410 and leaving at 1455 is 45 minutes. A train that leaves before the
      // arrival gives a negative number, which falls below any non-negative minimum.
      const int change = bt->departs - at->arrives;
      const int least =
          sameStation ? window.minMinutes : std::max(window.minMinutes, window.acrossCityMinutes);
      if (change < least || change > window.maxMinutes) continue;
      plans.push_back({a, b, *at, *bt, change, !sameStation});
    }
  }
  // All pairs are sorted before the list is cut to `limit`, so the cut drops the last-ranked ones.
  // Pairs equal in all three values keep the order in which the loops joined them.
  std::stable_sort(plans.begin(), plans.end(), [](const TransferPlan& x, const TransferPlan& y) {
    return std::tuple(x.secondTimes.arrives, x.totalMinutes(), x.firstTimes.departs) <
           std::tuple(y.secondTimes.arrives, y.totalMinutes(), y.firstTimes.departs);
  });
  // A negative limit counts as 0, and the smaller of the two sizes keeps resize from padding the
  // list with empty plans.
  plans.resize(std::min(plans.size(), static_cast<std::size_t>(std::max(0, limit))));
  return plans;
}

}  // namespace corvaly
