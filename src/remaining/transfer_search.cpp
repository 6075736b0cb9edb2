// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/transfer_search.h"

#include <algorithm>

#include "core/gbk.h"
#include "remaining/change_stations.h"
#include "remaining/remaining_filter.h"
#include "remaining/search_rows.h"

namespace corvaly {

namespace {

std::string routeText(const std::string& from, const std::string& to, const std::string& date) {
  return gbkToUtf8(from) + "→" + gbkToUtf8(to) + " " + date;
}

}  // namespace

TransferSearch::TransferSearch(TransferAsk ask, PacedQuerySites sites, QObject* parent)
    : QObject(parent), ask_(std::move(ask)), queries_(std::move(sites)) {
  connect(&queries_, &PacedQueries::progressed, this, &TransferSearch::progressed);
}

void TransferSearch::start() {
  // Named places skip both the direct-train query and the stop queries and go straight to the
  // legs.
  if (!ask_.vias.empty()) {
    stations_ = ask_.vias;
    askLegs();
    return;
  }
  queries_.askRemaining({ask_.from, ask_.to, ask_.date, {}},
                        [this](const QueryOutcome& outcome) { directAnswered(outcome); });
}

void TransferSearch::directAnswered(const QueryOutcome& outcome) {
  // A failure is only noted here: rows that came with it still supply trains, and the search ends
  // only when there are none.
  if (outcome.failed) failures_.push_back({routeText(ask_.from, ask_.to, ask_.date), outcome.error});
  // Distinct train numbers in the order of the rows, at most kDirectTrainsRead of them, since each
  // one costs a stop query.
  std::vector<std::string> trains;
  for (const RemainingTicketRow& row : outcome.rows)
    if (!row.trainNo.empty() && std::find(trains.begin(), trains.end(), row.trainNo) == trains.end() &&
        static_cast<int>(trains.size()) < kDirectTrainsRead)
      trains.push_back(row.trainNo);
  if (trains.empty()) {
    emit finished(QString::fromStdString(outcome.failed
                                             ? "the direct trains could not be read: " + outcome.error
                                             : "no direct train to find the places to change from: "
                                               "name them with --via"));
    return;
  }
  // Set to the full count before the first stop query is asked, so that the countdown reaches zero
  // with the last answer and not with an early one.
  directStopsAwaited_ = static_cast<int>(trains.size());
  for (const std::string& train : trains)
    queries_.askStops(train, [this, train](const QueryOutcome& stops) {
      if (stops.failed)
        failures_.push_back({"stops of " + gbkToUtf8(train), stops.error});
      else if (!stops.stops.empty())
        directStops_.push_back(stops.stops);
      // Failed and empty answers count down as well; otherwise one unreadable train would keep the
      // search from ever reaching the legs.
      if (--directStopsAwaited_ == 0) directStopsRead();
    });
}

void TransferSearch::directStopsRead() {
  for (const ChangeStation& station :
       rankChangeStations(directStops_, ask_.from, ask_.to, kChangeStationsTried))
    stations_.push_back(station.station);
  if (stations_.empty()) {
    emit finished(QStringLiteral("the direct trains stop nowhere on the way to change"));
    return;
  }
  askLegs();
}

void TransferSearch::askLegs() {
  // A place to change is asked as its city, so that its other stations'
  // trains come too: the same-city rule decides which of them join.
  std::vector<std::string> places;
  for (const std::string& station : stations_) {
    const std::string place = ask_.vias.empty() ? stationCity(station) : station;
    // Two ranked stations of one city become a single place, which saves three queries. stations_
    // itself keeps both.
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  // Three queries go out per place below, so three places make 9. The factor has to match the
  // number of ask calls, or `finished` comes too early or not at all.
  legsAwaited_ = static_cast<int>(places.size()) * 3;
  for (const std::string& place : places) {
    // The answer arrives after this function may have returned, so the inner lambda holds its own
    // copies of the leg, the day and the text for a failure message.
    const auto ask = [this](bool first, int day, const std::string& from, const std::string& to) {
      const std::string date = travelDayAfter(ask_.date, day);
      queries_.askRemaining({from, to, date, {}},
                            [this, first, day, what = routeText(from, to, date)](
                                const QueryOutcome& outcome) { legAnswered(first, day, what, outcome); });
    };
    ask(true, 0, ask_.from, place);
    ask(false, 0, place, ask_.to);
    // The next day's trains serve first legs that arrive late or after midnight. First legs are
    // asked for the travel day only.
    ask(false, 1, place, ask_.to);
  }
}

void TransferSearch::legAnswered(bool first, int day, const std::string& what, const QueryOutcome& outcome) {
  if (outcome.failed) failures_.push_back({what, outcome.error});
  std::vector<TransferLeg>& legs = first ? firstLegs_ : secondLegs_;
  // Rows of a query that failed part-way are still what the site said.
  for (const RemainingTicketRow& row : outcome.rows)
    if (offersSeats(row, 1)) legs.push_back({row, day});
  // Joined afresh from all legs so far, because a new leg can pair with any leg of the other side
  // and push earlier plans out of the limit. While either side is empty, so are the plans.
  plans_ = joinTransferLegs(firstLegs_, secondLegs_, ask_.window, ask_.plans);
  emit plansChanged();
  // Comes after plansChanged, so plans() is already final when `finished` is heard. The empty text
  // means no problem, even if single queries failed; those are in failures_.
  if (--legsAwaited_ == 0) emit finished({});
}

}  // namespace corvaly
