// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A saved resale search in the JSON of the home server: its fields, its
// state and the newest posts it shows, each with its board and age; and the
// fields of the add form, read into what `searches add` checks.

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "core/clock.h"
#include "watch/saved_search.h"
#include "watch/search_runner.h"

namespace corvaly {

// At most this many posts of a search are shown, the newest first.
inline constexpr std::size_t kNewestPostsShown = 10;

// A search as the page shows it, UTF-8; its posts those of its run that
// pass its seat and day, as 搜票's grid would show them. The engine's thread.
nlohmann::json searchJson(const SavedSearch& search, const SearchRunner& runner, const Clock& clock);

struct SearchFormProblem {
  std::string member;   // of the form
  std::string message;  // UTF-8, Chinese
};

// The form's members (strings: name, from, to, train, date, seat) checked
// as `searches add` checks them; a member of another type is its problem.
std::variant<SavedSearch, SearchFormProblem> searchFromForm(const nlohmann::json& form, const Clock& clock);

}  // namespace corvaly
