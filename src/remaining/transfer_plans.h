// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A change of trains: two legs from the remaining-ticket site, A→X on the
// travel day and X→B on that day or the next, joined where the change leaves
// time enough and not too much.

#include <optional>
#include <vector>

#include "remaining/remaining_record.h"

namespace corvaly {

struct TransferLeg {
  RemainingTicketRow row;  // GBK, as the site listed it
  int day = 0;             // the day it was asked for, counted from the travel day
};

// When a leg leaves and arrives, in minutes from 00:00 of the travel day.
// The arrival is the departure plus the duration the row gives ("6小时23分"
// after the last " - "); without one, the arrival time of day, on the next
// day when it is earlier than the departure. std::nullopt when the departure
// does not read.
struct LegTimes {
  int departs = 0;
  int arrives = 0;
};
std::optional<LegTimes> legTimes(const TransferLeg& leg);

struct ChangeWindow {
  int minMinutes = 30;
  int maxMinutes = 6 * 60;
  // Changing between two stations of one city takes crossing the city.
  int acrossCityMinutes = 90;
};

struct TransferPlan {
  TransferLeg first;
  TransferLeg second;
  LegTimes firstTimes;
  LegTimes secondTimes;
  int changeMinutes = 0;
  bool acrossCity = false;  // the second leg leaves from another station of the city
  int totalMinutes() const { return secondTimes.arrives - firstTimes.departs; }
};

// Every first leg joined with every second leg, of another train, that
// leaves the station it
// arrives at, or another station of its city, within the window after it
// arrives (at least acrossCityMinutes, then, when that is more than
// minMinutes). Earliest arrival first, then the shortest whole journey, then
// the earlier departure; at most `limit`.
std::vector<TransferPlan> joinTransferLegs(const std::vector<TransferLeg>& first,
                                           const std::vector<TransferLeg>& second, const ChangeWindow& window,
                                           int limit);

}  // namespace corvaly
