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
inline constexpr std::string_view kInitialClassFilter = "C,D,Z,T,K,P,L";
inline constexpr std::string_view kAllTrainClasses = "CDZTKPL";

struct TrainClassBox {
  const char* objectName;
  const char* caption;  // UTF-8
  char letter;
};

inline constexpr TrainClassBox kTrainClassBoxes[] = {
    {"intercityBox", "城际", 'C'}, {"motorTrainBox", "动车", 'D'}, {"directBox", "直达", 'Z'},
    {"expressBox", "特快", 'T'},   {"fastBox", "快速", 'K'},       {"ordinaryFastBox", "普快", 'P'},
    {"temporaryBox", "临客", 'L'},
};

// A row is shown when the class letter of its train number occurs in the
// filter; a row without a train number never is. The letter is the number's
// first byte, except that a G train counts as a motor train (D) and a number
// that starts with a digit as an ordinary fast train (P): no class box
// carries G or a digit, so 全选 would otherwise hide them.
bool passesClassFilter(const RemainingTicketRow& record, std::string_view classFilter);

// A class box checked appends its letter; unchecked removes every occurrence.
std::string filterAfterClassBox(std::string_view classFilter, char letter, bool checked);

// 全选 checked: every class letter; unchecked: nothing.
std::string filterAfterAllBox(bool checked);

// The grid always keeps 18 rows below the results.
int resultGridRowCount(size_t shownRows);

// Copies, under listLock and in list order, the state's rows to show.
// Copies, because workers may grow the list while the caller reads them.
std::vector<RemainingTicketRow> collectShownRows(RemainingQueryState& state, std::string_view classFilter);

}  // namespace corvaly
