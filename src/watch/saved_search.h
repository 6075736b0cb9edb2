// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A saved resale search: what the 搜票 view searches for (a route or a
// train, a day or any day, a seat choice), kept in the watch list file
// beside the watches so that it runs again after a restart. The fields are
// checked here for the view and the command line alike, and turned into and
// out of the list file's JSON.

#include <QJsonObject>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/clock.h"
#include "resale/resale_control.h"
#include "resale/resale_sources.h"

namespace corvaly {

struct SavedSearch {
  std::string name;   // GBK, unique among the searches
  ResaleQuery query;  // GBK, as the view takes it; date empty (any day) or yyyy-mm-dd
  std::string seat;   // GBK, one of kResaleSeatChoices
  bool paused = false;
  QJsonObject unknown;  // members this version does not read, written back as they were

  // The same posts asked for: everything but the name and the state.
  bool sameQuery(const SavedSearch& other) const;
  // Its day has passed by the clock: it runs no more.
  bool ended(const Clock& clock) const;
};

// The search of that name, or null.
SavedSearch* findSearch(std::vector<SavedSearch>& searches, const std::string& name);
const SavedSearch* findSearch(const std::vector<SavedSearch>& searches, const std::string& name);
// The name itself when free, else "NAME (2)", "NAME (3)", …
std::string freeSearchName(const std::vector<SavedSearch>& searches, const std::string& name);

// What the view's fields or the command line's options hold (GBK).
struct SearchInput {
  std::string name = {};  // empty: made from the route or the train and the day
  ResaleQuery query = {};
  std::string seat = {};  // empty: the first choice, 全部
};

struct SearchInputProblem {
  // What the view shows, as a refused start shows it; none for a fault the
  // view's fields cannot make (a name, a seat choice of the command line).
  std::optional<ResaleInputHint> hint;
  std::string message;  // UTF-8, the command line's (its option, what it wants)
};

// The checks of a start in the 搜票 view, then the name and the seat
// choice. Texts are taken as they stand, as the view takes them.
std::variant<SavedSearch, SearchInputProblem> checkSearchInput(const SearchInput& input, const Clock& clock);

// The JSON member of one search in the list file; unknown members kept.
QJsonObject searchToJson(const SavedSearch& search);
// Why a member cannot be read: "date: ..." (UTF-8), or the search.
std::variant<SavedSearch, std::string> searchFromJson(const QJsonObject& object);

}  // namespace corvaly
