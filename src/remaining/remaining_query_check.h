// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks a remaining-ticket query makes before it starts, shared by the
// view and the command line: both stations given and known to the station
// table, a readable travel day not yet past. A query that passes comes back with its first page's address;
// one that fails names the field and what to say about it.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/clock.h"

namespace corvaly {

// What the user typed (GBK), as the boxes or the arguments give it.
struct RemainingQueryInput {
  std::string_view start;
  std::string_view arrival;
  std::string_view date;
  std::string_view train;  // may be empty
};

struct PreparedRemainingQuery {
  std::string address;  // the first page's, as buildRemainingUrl gives it
  std::string date;     // the travel day as typed (GBK)
};

enum class RemainingInputField { StartStation, ArriveStation, StartTime };

struct RemainingInputProblem {
  RemainingInputField field;  // the box the hint points at
  std::string hint;           // GBK, shown beside the box
  int picture;                // in the main window's picture list
  // Set only when the date text cannot be read: why, in UTF-8. The command
  // line prints it in place of the hint.
  std::optional<std::string> unreadableDate;
  // The station box holds a name the station table does not know.
  bool unknownStation = false;
  // Both boxes name the same station: no train runs from it to itself.
  bool sameStation = false;
};

using RemainingQueryCheck = std::variant<PreparedRemainingQuery, RemainingInputProblem>;

// The station texts are taken as they stand (a blank is not empty) and are
// checked before the date, two different known ones; today passes, whatever
// the time.
RemainingQueryCheck prepareRemainingQuery(const RemainingQueryInput& input, std::string_view host,
                                          const Clock& clock);

}  // namespace corvaly
