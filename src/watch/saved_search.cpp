// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/saved_search.h"

#include <algorithm>

#include "core/gbk.h"
#include "resale/resale_dates.h"
#include "resale/resale_filters.h"
#include "watch/saved_watch.h"

namespace corvaly {

namespace {

// Checks a resale search, names it and carries it between entered fields, memory and JSON.
// checkSearchInput takes what a user enters and searchFromJson what the file holds; both put the
// date and the seat choice through the same helpers, so a search from either has a readable date
// or none. Texts are GBK in memory, while seat choices are compared and messages written in UTF-8.
// Members outside this table are kept in unknown and written back by searchToJson, so a newly read
// member must be listed here too.
const char* const kKnownMembers[] = {"name", "from", "to", "train", "date", "seat", "paused"};

std::optional<std::string> seatChoiceOf(const std::string& utf8) {
  for (const char* choice : kResaleSeatChoices)
    if (utf8 == choice) return utf8ToGbk(utf8);
  return std::nullopt;
}

// "北京-上海 2027-01-10", "T107", "北京-上海 T107": what the search asks for.
std::string nameOf(const ResaleQuery& q) {
  std::string name;
  // A route needs both stations to show in the name: with a departure station and T107 but no
  // arrival station, the name is just "T107".
  if (!q.startStation.empty() && !q.arriveStation.empty()) name = routeName(q.startStation, q.arriveStation);
  if (!q.trainNo.empty()) name += (name.empty() ? "" : " ") + q.trainNo;
  if (!q.date.empty()) name += " " + q.date;
  return name;
}

// The text must come back unchanged after reading and formatting, so a date written in another
// form is refused even where readResaleDate can read it.
bool isDateText(const std::string& text) {
  try {
    return formatResaleDate(readResaleDate(text)) == text;
  } catch (const ResaleDateError&) {
    return false;
  }
}

}  // namespace

bool SavedSearch::sameQuery(const SavedSearch& o) const {
  return query.startStation == o.query.startStation && query.arriveStation == o.query.arriveStation &&
         query.trainNo == o.query.trainNo && query.date == o.query.date && seat == o.seat;
}

// A search for today has not ended, and one for any day never does. readResaleDate throws on a
// malformed date, so query.date must have passed isDateText first.
bool SavedSearch::ended(const Clock& clock) const {
  return !query.date.empty() && readResaleDate(query.date) < clock.today();
}

const SavedSearch* findSearch(const std::vector<SavedSearch>& searches, const std::string& name) {
  const auto found =
      std::find_if(searches.begin(), searches.end(), [&](const SavedSearch& s) { return s.name == name; });
  return found == searches.end() ? nullptr : &*found;
}

SavedSearch* findSearch(std::vector<SavedSearch>& searches, const std::string& name) {
  // Casting const away is allowed here because the vector the caller passed is itself not const.
  return const_cast<SavedSearch*>(findSearch(std::as_const(searches), name));
}

std::string freeSearchName(const std::vector<SavedSearch>& searches, const std::string& name) {
  std::string candidate = name;
  // Every candidate is built from the original name, so suffixes do not pile up: with "A" and "A
  // (2)" taken, the result is "A (3)".
  for (int n = 2; findSearch(searches, candidate); ++n) candidate = name + " (" + std::to_string(n) + ")";
  return candidate;
}

std::variant<SavedSearch, SearchInputProblem> checkSearchInput(const SearchInput& in, const Clock& clock) {
  SavedSearch search;
  search.query = in.query;
  // The form is checked before checkResaleQuery, so a malformed date gets its own message and no
  // hint for the view.
  if (!in.query.date.empty() && !isDateText(in.query.date))
    return SearchInputProblem{{}, "--date: not a date in the form YYYY-MM-DD: give the date as YYYY-MM-DD"};
  if (std::optional<ResaleInputHint> hint = checkResaleQuery(in.query, clock)) {
    // The view's hints speak of its boxes; the command line names its options.
    std::string message = hint->field == ResaleInputField::StartTime
                              ? "--date " + gbkToUtf8(in.query.date) + " has passed: give today or a later day"
                              : "give --from and --to, or --train";
    // The message is complete before the hint is moved away, since building it reads hint->field.
    return SearchInputProblem{std::move(hint), std::move(message)};
  }
  const std::optional<std::string> seat =
      in.seat.empty() ? utf8ToGbk(kResaleSeatChoices[0]) : seatChoiceOf(gbkToUtf8(in.seat));
  if (!seat) return SearchInputProblem{{}, "--seat wants one of " + resaleSeatChoicesText()};
  search.seat = *seat;
  search.name = in.name.empty() ? nameOf(in.query) : in.name;
  if (!isFitName(search.name))
    return SearchInputProblem{{}, "--name wants a name of at most 30 characters on one line"};
  return search;
}

QJsonObject searchToJson(const SavedSearch& search) {
  // Starting from the unknown members and inserting the known ones afterwards lets the fields of
  // the search win should a key occur in both.
  QJsonObject object = search.unknown;
  object.insert(QStringLiteral("name"), toQString(search.name));
  const auto text = [&](const char* member, const std::string& value) {
    if (!value.empty()) object.insert(QLatin1String(member), toQString(value));
  };
  text("from", search.query.startStation);
  text("to", search.query.arriveStation);
  text("train", search.query.trainNo);
  text("date", search.query.date);
  object.insert(QStringLiteral("seat"), toQString(search.seat));
  object.insert(QStringLiteral("paused"), search.paused);
  return object;
}

std::variant<SavedSearch, std::string> searchFromJson(const QJsonObject& object) {
  SavedSearch search;
  for (auto it = object.begin(); it != object.end(); ++it)
    if (std::none_of(std::begin(kKnownMembers), std::end(kKnownMembers),
                     [&](const char* known) { return it.key() == QLatin1String(known); }))
      search.unknown.insert(it.key(), it.value());

  const QJsonValue name = object.value(QStringLiteral("name"));
  if (!name.isString() || name.toString().isEmpty()) return std::string("name: wants a text");
  search.name = fromQString(name.toString());
  // The file is checked as the command line and the view are.
  if (!isFitName(search.name)) return std::string("name: wants a name of at most 30 characters on one line");
  // A missing member leaves its field empty, as an empty text does. A JSON null is neither
  // undefined nor a string and is refused.
  for (const auto& [member, into] :
       {std::pair{"from", &search.query.startStation}, std::pair{"to", &search.query.arriveStation},
        std::pair{"train", &search.query.trainNo}, std::pair{"date", &search.query.date}}) {
    const QJsonValue value = object.value(QLatin1String(member));
    if (value.isUndefined()) continue;
    if (!value.isString()) return std::string(member) + ": wants a text";
    *into = fromQString(value.toString());
  }
  const ResaleQuery& q = search.query;
  // Half a route is accepted when a train is given. The day is not compared with today, so a
  // search whose day has passed still loads and ended() tells it apart.
  if ((q.startStation.empty() || q.arriveStation.empty()) && q.trainNo.empty())
    return std::string("to: wants both stations, or a train");
  if (!q.date.empty() && !isDateText(q.date)) return std::string("date: wants a day as YYYY-MM-DD");

  const QJsonValue seat = object.value(QStringLiteral("seat"));
  const std::optional<std::string> choice =
      seat.isUndefined() ? utf8ToGbk(kResaleSeatChoices[0]) : seatChoiceOf(seat.toString().toStdString());
  if (!choice) return "seat: wants one of " + resaleSeatChoicesText();
  search.seat = *choice;

  const QJsonValue paused = object.value(QStringLiteral("paused"));
  // Missing means running; null is refused, as it is not a boolean.
  if (!paused.isUndefined() && !paused.isBool()) return std::string("paused: wants true or false");
  search.paused = paused.toBool(false);
  return search;
}

}  // namespace corvaly
