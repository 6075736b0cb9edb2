// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A saved watch in the JSON of the home server: what the list shows of it
// (its fields, its state, its passes and its last hit), and the fields of
// the add and edit forms, read into what the watch editor checks.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "core/clock.h"
#include "watch/saved_watch.h"
#include "watch/watch_runner.h"

namespace corvaly {

// The member of the form that a field's problem is about ("from", "dates", …).
const char* watchFieldMember(WatchField field);

// A watch as the list shows it, UTF-8; its state and passes as the runner
// has them.
nlohmann::json watchJson(const SavedWatch& watch, const WatchRunner& runner, const Clock& clock);

// "2027-01-04T08:30:00+08:00", the railway's offset kept; null when invalid.
nlohmann::json timeJson(const QDateTime& time);

struct WatchFormProblem {
  std::string member;   // of the form
  std::string message;  // UTF-8, Chinese, as the editor says it beside the field
};

// The form's members (strings; minSeats and interval may be numbers; ring
// and ringInQuietHours booleans) as the editor's fields. A member of
// another type is its field's problem.
std::variant<WatchInput, WatchFormProblem> watchInputFromJson(const nlohmann::json& form);

}  // namespace corvaly
