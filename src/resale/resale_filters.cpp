// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/resale_filters.h"

#include <initializer_list>

namespace corvaly {

namespace {

// Ties a choice to the parts looked for in a post's seat text. The choices repeat those of
// kResaleSeatChoices in GBK, and both lists must change together: a choice with no row here passes
// no post.
struct SeatChoice {
  std::string_view choice;
  std::initializer_list<std::string_view> contains;  // any of them passes
};

// GBK: 全部; 软卧; 硬卧; 软座/一等座: 软座, 一等座; 硬座/二等座: 硬座, 二等座;
// 站票: 站票, 无座.
const SeatChoice kChoices[] = {
    {"\xC8\xAB\xB2\xBF", {""}},
    {"\xC8\xED\xCE\xD4", {"\xC8\xED\xCE\xD4"}},
    {"\xD3\xB2\xCE\xD4", {"\xD3\xB2\xCE\xD4"}},
    {"\xC8\xED\xD7\xF9/\xD2\xBB\xB5\xC8\xD7\xF9", {"\xC8\xED\xD7\xF9", "\xD2\xBB\xB5\xC8\xD7\xF9"}},
    {"\xD3\xB2\xD7\xF9/\xB6\xFE\xB5\xC8\xD7\xF9", {"\xD3\xB2\xD7\xF9", "\xB6\xFE\xB5\xC8\xD7\xF9"}},
    {"\xD5\xBE\xC6\xB1", {"\xD5\xBE\xC6\xB1", "\xCE\xDE\xD7\xF9"}},
};

}  // namespace

std::string resaleSeatChoicesText() {
  std::string known;
  for (const char* choice : kResaleSeatChoices) known += std::string(known.empty() ? "" : ", ") + choice;
  return known;
}

bool dateMatches(std::string_view dateFilter, std::string_view departDate) {
  // The texts are compared as they stand, so "2011-1-20" does not pass the filter "2011-01-20".
  return dateFilter.empty() || dateFilter == departDate;
}

bool seatTypeMatches(std::string_view choice, std::string_view seatType) {
  for (const SeatChoice& c : kChoices) {
    if (c.choice != choice) continue;
    // A part may stand anywhere in the seat text, and one is enough: 硬座/二等座 passes a text with
    // either name in it.
    for (std::string_view part : c.contains)
      if (seatType.find(part) != std::string_view::npos) return true;
    return false;
  }
  return false;
}

}  // namespace corvaly
