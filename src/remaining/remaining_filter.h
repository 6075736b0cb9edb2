// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which remaining-ticket rows the grid shows: the train-class filter text and
// its edits by the class check boxes, the grid's row count, and the
// collection of the rows to show. The window and the command line share them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "remaining/remaining_query_state.h"
#include "remaining/remaining_record.h"

namespace corvaly {

// The commas never match a train number's first byte.
inline constexpr std::string_view kInitialClassFilter = "C,G,D,Z,T,K,P,L";
inline constexpr std::string_view kAllTrainClasses = "CGDZTKPL";

struct TrainClassBox {
  const char* objectName;
  const char* caption;  // UTF-8
  char letter;
};

inline constexpr TrainClassBox kTrainClassBoxes[] = {
    {"intercityBox", "城际", 'C'},    {"highSpeedBox", "高铁", 'G'}, {"motorTrainBox", "动车", 'D'},
    {"directBox", "直达", 'Z'},       {"expressBox", "特快", 'T'},   {"fastBox", "快速", 'K'},
    {"ordinaryFastBox", "普快", 'P'}, {"temporaryBox", "临客", 'L'},
};

// A row is shown when the class letter of its train number occurs in the
// filter; a row without a train number never is. The letter is the number's
// first byte, except that a number that starts with a digit counts as an
// ordinary fast train (P): no class box carries a digit, so 全选 would
// otherwise hide it. 高铁 (G) takes in the intercity C trains as well, as the
// sites' high-speed class does; 城际 (C) shows only those.
bool passesClassFilter(const RemainingTicketRow& record, std::string_view classFilter);

// Whether every byte of a filter given on the command line is a class letter
// or a comma.
bool isKnownClassFilter(std::string_view classFilter);

// A class box checked appends its letter; unchecked removes every occurrence.
std::string filterAfterClassBox(std::string_view classFilter, char letter, bool checked);

// 全选 checked: every class letter; unchecked: nothing.
std::string filterAfterAllBox(bool checked);

// The grid always keeps 18 rows below the results.
int resultGridRowCount(size_t shownRows);

// Whether some seat class of the row still offers at least `least` seats
// (有 always does).
bool offersSeats(const RemainingTicketRow& record, int least);

// Copies, under listLock and in list order, the state's rows to show.
// Copies, because workers may grow the list while the caller reads them.
// With a train number (blanks around it aside), that train's rows only: the
// site answers a train number with every train whose number begins with it.
// With `withSeats` above 0, only the rows that offer that many seats in
// some class.
std::vector<RemainingTicketRow> collectShownRows(RemainingQueryState& state, std::string_view classFilter,
                                                 std::string_view train = {}, int withSeats = 0);

}  // namespace corvaly
