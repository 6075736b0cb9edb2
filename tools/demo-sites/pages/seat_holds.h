// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Seats a train holds back for longer journeys. On some runs a train has
// sold every place between its nearer stops while the pairs that cover more
// of its run still sell: a ticket from an earlier stop, or to a later one,
// is then the way on board. Decided per run, so every pair of the same run
// tells the same story, and dealt anew with each churn step.

#include <string>

#include "pages/demo_trains.h"

namespace corvaly::demo {

// The day the train of `leg` left its origin, for a query of the leg on
// `travelDate` (yyyy-MM-dd, the day it leaves the leg's first stop); the
// date unchanged when it does not read.
std::string demoRunDate(const DemoLeg& leg, const std::string& travelDate);

// The shortest distance a held run still sells; 0 when the run holds nothing.
int demoHeldBelowKm(const DemoTrain& train, const std::string& runDate, int churn);

// What the leg offers of one place (0..4, in the site's column order) on the
// run of `runDate`, given `dealt`, what the train's count would be without a
// hold. The whole run, and every pair of a run without a hold, keep `dealt`;
// a place the train does not sell (empty) stays empty.
std::string demoHeldSeats(const DemoLeg& leg, const std::string& runDate, int place, int churn,
                          const std::string& dealt);

}  // namespace corvaly::demo
