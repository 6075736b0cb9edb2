// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/seat_holds.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace corvaly::demo {

namespace {

// Decides by hashing which runs of a train hold seats back and what a pair of stops then shows.
// demoRunDate comes first, turning the travel date into the origin's date, because the hold is
// seeded with train number, run date and churn step; pairs of one run thus share one threshold.
std::uint64_t hashOf(std::string_view text, std::uint64_t h = 1099511628211ull * 31u) {
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::uint64_t runSeed(const DemoTrain& train, const std::string& runDate, int churn) {
  return hashOf(runDate, hashOf(train.number) + static_cast<std::uint64_t>(churn) * 15485863u);
}

}  // namespace

std::string demoRunDate(const DemoLeg& leg, const std::string& travelDate) {
  const QDate day = QDate::fromString(QString::fromStdString(travelDate), QStringLiteral("yyyy-MM-dd"));
  // Times run on past midnight: a departure at minute 1500 is one day out, so travel on 2011-02-02
  // belongs to the run of 2011-02-01.
  const int daysOut = leg.fromStop().depart / 1440;
  if (!day.isValid() || daysOut == 0) return travelDate;
  return day.addDays(-daysOut).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

int demoHeldBelowKm(const DemoTrain& train, const std::string& runDate, int churn) {
  const std::uint64_t h = runSeed(train, runDate, churn) >> 5;
  if (h % 3 != 0) return 0;  // two runs in three hold nothing back
  // Pairs shorter than 45 to 85 per cent of the whole run are sold out.
  const int percent = 45 + static_cast<int>((h / 3) % 41);
  // A 1000 km run at 60 per cent gives 600: a 599 km pair is sold out.
  return train.stops.back().km * percent / 100;
}

std::string demoHeldSeats(const DemoLeg& leg, const std::string& runDate, int place, int churn,
                          const std::string& dealt) {
  const DemoTrain& train = *leg.train;
  const bool wholeRun = leg.from == 0 && leg.to + 1 == train.stops.size();
  const int below = demoHeldBelowKm(train, runDate, churn);
  if (dealt.empty() || wholeRun || below == 0) return dealt;
  if (leg.km() < below) return "无";
  const std::uint64_t h =
      hashOf(leg.fromStop().station + "-" + leg.toStop().station,
             runSeed(train, runDate, churn) + static_cast<std::uint64_t>(place) * 7919u) >>
      7;
  // For h = 20 the remainder is 2, and 1 + 3 % 60 shows 4 seats.
  switch (h % 6) {
    case 0:
      return "无";
    case 1:
      return "有";
    default:
      return std::to_string(1 + (h / 6) % 60);
  }
}

}  // namespace corvaly::demo
