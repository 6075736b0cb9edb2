// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/longer_ticket_search.h"

#include "core/gbk.h"
#include "remaining/change_stations.h"
#include "remaining/search_rows.h"

namespace corvaly {

namespace {

// Turns one ride into a run of queries: the train's stops first, then the remaining tickets of the
// pairs that longerPairs makes from them. stopsRead() ends the search with a problem text or
// queues the pairs, and pairAnswered() keeps each answer and emits finished once results_ is as
// long as pairs_. stops_ and pairs_ are filled before a pair is queued, so the answers can index
// them. Names stay GBK for comparing and asking and become UTF-8 for messages.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

// An exact match anywhere from `start` on wins over an earlier stop that merely shares the city,
// which is why the list is walked twice.
std::size_t findStopOrCity(const std::vector<TrainStop>& stops, std::string_view station, std::size_t start) {
  const std::size_t exact = findStop(stops, station, start);
  if (exact < stops.size()) return exact;
  for (std::size_t i = start; i < stops.size(); ++i)
    if (oneCity(stops[i].station, station)) return i;
  return stops.size();
}

std::optional<RemainingTicketRow> rowOfTrain(const std::vector<RemainingTicketRow>& rows,
                                             std::string_view train) {
  // Blanks are cut from both sides and the whole number is compared, so asking for G1 does not
  // pick the row of G10.
  const std::string wanted = trimmed(train);
  for (const RemainingTicketRow& row : rows)
    if (trimmed(row.trainNo) == wanted) return row;
  return std::nullopt;
}

LongerTicketSearch::LongerTicketSearch(LongerTicketAsk ask, PacedQuerySites sites, QObject* parent)
    : QObject(parent), ask_(std::move(ask)), queries_(std::move(sites)) {
  connect(&queries_, &PacedQueries::progressed, this, &LongerTicketSearch::progressed);
}

void LongerTicketSearch::start() {
  queries_.askStops(trimmed(ask_.train), [this](const QueryOutcome& outcome) { stopsRead(outcome); });
}

void LongerTicketSearch::stopsRead(const QueryOutcome& outcome) {
  if (outcome.failed) {
    stopsUnread_ = true;
    emit finished(QString::fromStdString("the stops of " + gbkToUtf8(ask_.train) +
                                         " could not be read: " + outcome.error));
    return;
  }
  if (outcome.stops.empty()) {
    emit finished(QString::fromStdString(outcome.error));
    return;
  }
  stops_ = outcome.stops;
  const std::size_t a = findStopOrCity(stops_, ask_.from);
  // Looking for B from a + 1 keeps it behind A. When A is missing, b becomes stops_.size() too, so
  // one test covers both.
  const std::size_t b = a < stops_.size() ? findStopOrCity(stops_, ask_.to, a + 1) : stops_.size();
  if (b >= stops_.size()) {
    emit finished(QString::fromStdString(gbkToUtf8(ask_.train) + " does not run from " +
                                         gbkToUtf8(ask_.from) + " to " + gbkToUtf8(ask_.to)));
    return;
  }
  // longerPairs matches names exactly, so it gets the names the train lists, not those the user
  // typed, which may name only the city.
  pairs_ = longerPairs(stops_, stops_[a].station, stops_[b].station, ask_.pairs, ask_.shorter);
  if (pairs_.empty()) {
    emit finished(QString::fromStdString(gbkToUtf8(ask_.train) + " has no stop before " +
                                         gbkToUtf8(stops_[a].station) + " or after " +
                                         gbkToUtf8(stops_[b].station)));
    return;
  }
  for (const LongerPair& pair : pairs_) {
    // A ticket is sold for the day the train leaves its first stop.
    const std::string date = travelDayAfter(ask_.date, pair.dayShift);
    // `done` never runs inside askRemaining, so no answer arrives before every pair is queued.
    // With dayShift -1 and a ride on the 10th, the ticket is asked for the 9th.
    queries_.askRemaining(
        {stops_[pair.from].station, stops_[pair.to].station, date, trimmed(ask_.train)},
        [this, pair, date](const QueryOutcome& answer) { pairAnswered(pair, date, answer); });
  }
}

void LongerTicketSearch::pairAnswered(const LongerPair& pair, const std::string& date,
                                      const QueryOutcome& outcome) {
  LongerTicketResult result;
  result.pair = pair;
  result.buyFrom = stops_[pair.from].station;
  result.buyTo = stops_[pair.to].station;
  const std::size_t a = findStopOrCity(stops_, ask_.from);
  result.rideFrom = stops_[a].station;
  result.rideTo = stops_[findStopOrCity(stops_, ask_.to, a + 1)].station;
  result.date = date;
  result.failed = outcome.failed;
  result.error = outcome.error;
  // Rows of a query that failed part-way are still what the site said.
  result.row = rowOfTrain(outcome.rows, ask_.train);
  results_.push_back(std::move(result));
  emit resultArrived(static_cast<int>(results_.size()) - 1);
  // A failed pair adds a result as well, so one failure does not keep the search from finishing.
  if (results_.size() == pairs_.size()) emit finished({});
}

}  // namespace corvaly
