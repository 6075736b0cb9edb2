// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A change of trains, asked of the sites: without named stations, the direct
// trains of the day and their stops give the places to change; then the
// legs A→X on the day and X→B on the day and the next, each at its turn,
// joined into plans as they arrive. Lives on the interface thread.

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "remaining/paced_queries.h"
#include "remaining/transfer_plans.h"

namespace corvaly {

// Direct trains whose stops are read for the places to change, and how many
// of those places are tried: each costs three remaining-ticket queries.
inline constexpr int kDirectTrainsRead = 6;
inline constexpr int kChangeStationsTried = 3;

// GBK stations as the user named them, the travel day as yyyy-MM-dd.
struct TransferAsk {
  std::string from, to, date;
  std::vector<std::string> vias;  // none: found from the direct trains
  ChangeWindow window;
  int plans = 10;
};

// A query that failed, and what it asked for (UTF-8, "北京→南京 2026-12-14").
struct TransferFailure {
  std::string query;
  std::string error;
};

class TransferSearch : public QObject {
  Q_OBJECT
 public:
  TransferSearch(TransferAsk ask, PacedQuerySites sites, QObject* parent = nullptr);

  void start();
  const TransferAsk& ask() const { return ask_; }
  // The best plans of the legs in so far; legs without seats join none.
  const std::vector<TransferPlan>& plans() const { return plans_; }
  const std::vector<std::string>& changeStations() const { return stations_; }
  const std::vector<TransferFailure>& failures() const { return failures_; }
  const PacedQueries& queries() const { return queries_; }

 signals:
  void plansChanged();
  void progressed(int finished, int planned);
  // Every query has ended, or the search could not go on: `problem` (UTF-8)
  // says why then.
  void finished(const QString& problem);

 private:
  void directAnswered(const QueryOutcome& outcome);
  void directStopsRead();
  void askLegs();
  void legAnswered(bool first, int day, const std::string& what, const QueryOutcome& outcome);

  TransferAsk ask_;
  PacedQueries queries_;
  std::vector<std::vector<TrainStop>> directStops_;
  int directStopsAwaited_ = 0;
  std::vector<std::string> stations_;  // GBK, the places asked
  std::vector<TransferLeg> firstLegs_, secondLegs_;
  std::vector<TransferPlan> plans_;
  std::vector<TransferFailure> failures_;
  int legsAwaited_ = 0;
};

}  // namespace corvaly
