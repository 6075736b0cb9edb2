// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remaining-ticket site: the address of a result page, and the reading
// of its pages by the site's description. Texts are GBK bytes; all
// functions are stateless and safe on any thread.

#include <QDate>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fetch/row_walk.h"
#include "remaining/remaining_record.h"
#include "sites/site_reader.h"

namespace corvaly {

// <tr class="th2">: every occurrence starts one result row.
inline constexpr std::string_view kRemainingRowMarker = "<tr class=\"th2\">";
// The result table's heading row, on every result page with trains or without.
inline constexpr std::string_view kRemainingResultFrame = "<tr class=\"th1\">";
// What a row step drops after the marker's first byte: the marker and one byte.
inline constexpr int kRemainingRowSkip = 16;

class RemainingDateError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The date text read in the process date format yyyy-MM-dd: a four-digit
// year, two-digit month and day, nothing around them, a real calendar day.
// Anything else ("2011-1-6" included) throws RemainingDateError.
QDate readTravelDate(std::string_view text);

// "http://HOST/FROM-TO.html?date=yyyy-mm-dd&checi=TRAIN&page=" with the
// stations as lower-case pinyin and the train text percent-encoded; the
// caller appends the page number for pages after the first. Throws
// RemainingDateError for an unreadable date.
std::string buildRemainingUrl(std::string_view host, std::string_view start, std::string_view arrival,
                              std::string_view date, std::string_view train);

// The page count of the pager by the built-in description: links between
// "上一页" and "下一页", minus one: -1 without a pager, at most 99.
int readPageCount(std::string_view page);

// The record member each field of `site` fills, matched by name; nullptr
// for a field the record has none of.
using RemainingMembers = std::vector<std::string RemainingTicketRow::*>;
RemainingMembers remainingMembers(const SiteDescription& site);
// A record from the fields `site` read from a row, moved out of them.
RemainingTicketRow remainingRowOf(const RemainingMembers& members, std::vector<std::string>& fields);

// Each field of one row text by the built-in description's rule for it,
// unchecked. Named after the fields, inside remaining_field:: so they do not
// shadow them.
namespace remaining_field {
std::string trainNo(std::string_view row);
std::string fromStation(std::string_view row);
std::string toStation(std::string_view row);
std::string departTime(std::string_view row);
std::string arriveTime(std::string_view row);
std::string hardSeat(std::string_view row);
std::string softSeat(std::string_view row);
std::string hardSleeper(std::string_view row);
std::string softSleeper(std::string_view row);
std::string standing(std::string_view row);
std::string route(std::string_view row);
std::string distanceDuration(std::string_view row);
std::string trainType(std::string_view row);
}  // namespace remaining_field

// A record of one row text (the page after the row's marker and one byte,
// up to the end of the page) by the built-in description, unchecked.
RemainingTicketRow readRemainingRow(std::string_view row);

// Settles a row by the built-in description's checks (blanks trimmed):
// false when its train number is not one; any other field that is not what
// the site shows is emptied. A row without a train number passes: it is no
// train's row and is never shown.
bool isPlausibleRemainingRow(RemainingTicketRow& row);

// Reads one result page by `site`: its page count to `pageCount` before any
// row, each row kept to `keep`, in page order. Rows without a train number
// are left out.
SitePageReading readRemainingPage(const SiteDescription& site, std::string_view page,
                                  const std::function<void(int)>& pageCount,
                                  const std::function<void(RemainingTicketRow&&)>& keep);

// The rows of a page as the query reads them: the page cut at its first row
// marker, then row i = the text after the i-th marker and one byte, for i up
// to countMarks (at most 100). Each step continues from the previous row, so
// a page is walked in one pass.
class RemainingRowWalk : public RowWalk {
 public:
  explicit RemainingRowWalk(std::string_view page) : RowWalk(page, kRemainingRowMarker, kRemainingRowSkip) {}
};

}  // namespace corvaly
