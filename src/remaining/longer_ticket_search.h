// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Buying longer to ride shorter, asked of the sites: the train's stops from
// the by-train timetable, then the remaining tickets of its wider pairs,
// nearest first, each at its turn. Each pair's answer is kept and told as it
// arrives. Lives on the interface thread.

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "remaining/longer_ticket_pairs.h"
#include "remaining/paced_queries.h"

namespace corvaly {

// GBK stations and train as the user named them; the travel day (the day the
// train leaves FROM) as yyyy-MM-dd.
struct LongerTicketAsk {
  std::string from, to, date, train;
  int pairs = 6;
  bool shorter = false;
};

struct LongerTicketResult {
  LongerPair pair;
  std::string buyFrom, buyTo;    // GBK: the ticket to buy
  std::string rideFrom, rideTo;  // GBK: the part ridden, as the train names it
  std::string date;              // the ticket's day, yyyy-MM-dd
  // The train's row for the pair; none when the site did not list the train.
  std::optional<RemainingTicketRow> row;
  bool failed = false;
  std::string error;  // UTF-8, when failed
};

// The first stop of the train at `station` (GBK), else the first in its city
// (北京 for 北京南), from `start` on; stops.size() when there is none.
std::size_t findStopOrCity(const std::vector<TrainStop>& stops, std::string_view station,
                           std::size_t start = 0);

// The row of exactly `train` among the site's rows (which answer a number
// with every train beginning with it).
std::optional<RemainingTicketRow> rowOfTrain(const std::vector<RemainingTicketRow>& rows,
                                             std::string_view train);

class LongerTicketSearch : public QObject {
  Q_OBJECT
 public:
  LongerTicketSearch(LongerTicketAsk ask, PacedQuerySites sites, QObject* parent = nullptr);

  // Reads the stops, then asks for each pair; nothing is asked before.
  void start();
  const LongerTicketAsk& ask() const { return ask_; }
  const std::vector<LongerTicketResult>& results() const { return results_; }
  int pairsPlanned() const { return static_cast<int>(pairs_.size()); }
  const PacedQueries& queries() const { return queries_; }
  // The train's stops could not be fetched: the search failed, rather than
  // found the train not running the route.
  bool stopsUnread() const { return stopsUnread_; }

 signals:
  void resultArrived(int index);  // into results()
  void progressed(int finished, int planned);
  // Every pair has answered, or the search could not begin: `problem`
  // (UTF-8) says why then, empty otherwise.
  void finished(const QString& problem);

 private:
  void stopsRead(const QueryOutcome& outcome);
  void pairAnswered(const LongerPair& pair, const std::string& date, const QueryOutcome& outcome);

  LongerTicketAsk ask_;
  PacedQueries queries_;
  std::vector<TrainStop> stops_;
  std::vector<LongerPair> pairs_;
  std::vector<LongerTicketResult> results_;
  bool stopsUnread_ = false;
};

}  // namespace corvaly
