// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/remaining_source.h"

#include <QString>

#include "core/gbk.h"
#include "fetch/text_cut.h"
#include "stations/pinyin.h"

namespace corvaly {

namespace {

// GBK markers: 上一页, 下一页, 出发, 到达.
constexpr std::string_view kPrevPage = "\xC9\xCF\xD2\xBB\xD2\xB3";
// The cut points are compared byte for byte, so each marker is spelled in the page's own GBK bytes
// rather than as a UTF-8 literal.
constexpr std::string_view kNextPage = "\xCF\xC2\xD2\xBB\xD2\xB3";
constexpr std::string_view kDepart = "\xB3\xF6\xB7\xA2";
constexpr std::string_view kDepartBreak = "\xB3\xF6\xB7\xA2<br />";
constexpr std::string_view kArrive = "\xB5\xBD\xB4\xEF";

// The k-th labelled seat count; the site leaves "0" or nothing for none.
std::string seatCount(std::string_view row, int k) {
  // Takes the count that follows the k-th label, so the number passed in must match the order in
  // which the page lists its classes.
  std::string count = getBetween(skipMarks(row, "<label>", k, 8), "\">", "</span>");
  // A missing count and "0" both become "--", which hasSeats reads as no seats; other text, such
  // as "00", passes through as it stands.
  if (count.empty() || count == "0") return "--";
  return count;
}

// The train link cell: its link text is the train, the text after it the type.
std::string_view trainCell(std::string_view row) { return skipMarks(row, "<td>", 3, 4); }

}  // namespace

QDate readTravelDate(std::string_view text) {
  // Latin-1 turns each byte into one character, so GBK bytes in the text make the parse fail
  // instead of being decoded into something else.
  const QDate date = QDate::fromString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                                       QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) throw RemainingDateError("not a date in the form yyyy-mm-dd: " + gbkToUtf8(text));
  return date;
}

std::string buildRemainingUrl(std::string_view host, std::string_view start, std::string_view arrival,
                              std::string_view date, std::string_view train) {
  // The date is parsed and written out again, so the address carries only a checked date, and a
  // bad one throws before any of the address is built.
  const QByteArray day = readTravelDate(date).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
  std::string url = "http://";
  url.append(host);
  url += "/" + stationPinyin(start) + "-" + stationPinyin(arrival) + ".html?date=";
  url.append(day.constData(), static_cast<size_t>(day.size()));
  url += "&checi=" + percentEncode(train) + "&page=";
  return url;
}

int readPageCount(std::string_view page) {
  // Three page links between the two markers give 2. When the markers or the links are missing,
  // the count is 0 and the result -1, so callers must expect a negative number.
  return countMarks(getBetween(page, kPrevPage, kNextPage), "&page=") - 1;
}

namespace remaining_field {

// Shares its cell with trainType: the train number ends at the closing link tag and line break,
// and the type begins right after them.
std::string trainNo(std::string_view row) { return getBetween(trainCell(row), "html\">", "</a><br />"); }

std::string fromStation(std::string_view row) {
  return getBetween(skipMarks(row, "<td>", 1, 4), "<td>", "<br />");
}

std::string toStation(std::string_view row) {
  return getBetween(skipMarks(row, "<br />", 1, 6), "<br />", "</td>");
}

std::string departTime(std::string_view row) { return getBetween(row, "<td>", kDepart); }

std::string arriveTime(std::string_view row) {
  // The search starts at the departure marker together with its line break, so the departure time
  // cannot be taken for the arrival. A closing link tag left inside the cut is removed.
  return replaceAll(getBetween(row, kDepartBreak, kArrive), "</a>", "");
}

std::string hardSeat(std::string_view row) { return seatCount(row, 1); }
std::string softSeat(std::string_view row) { return seatCount(row, 2); }
std::string hardSleeper(std::string_view row) { return seatCount(row, 3); }
std::string softSleeper(std::string_view row) { return seatCount(row, 4); }
std::string standing(std::string_view row) { return seatCount(row, 5); }

std::string route(std::string_view row) {
  // "北京南-上海虹桥" becomes "北京南 - 上海虹桥". The hyphen byte lies below the range of GBK second bytes, so
  // the replacement cannot split a character.
  return replaceAll(getBetween(skipMarks(row, "<td>", 4, 4), "html\">", "</a>"), "-", " - ");
}

std::string distanceDuration(std::string_view row) {
  // The marker has no closing bracket, so cells with attributes are counted too, unlike in the
  // other parsers; the cell number here cannot be compared with theirs.
  const std::string_view cell = skipMarks(row, "<td", 4, 3);
  // "1318公里" and "6小时23分" are joined as "1318公里 - 6小时23分". With both parts missing the result is
  // still " - ", not an empty text.
  return getBetween(cell, "<td>", "<br />") + " - " + getBetween(cell, "<br />", "</td>");
}

std::string trainType(std::string_view row) { return getBetween(trainCell(row), "</a><br />", "</td>"); }

}  // namespace remaining_field

RemainingTicketRow readRemainingRow(std::string_view row) {
  // The values are matched to the record by position alone. As every member is a string, two
  // swapped parsers would still compile and put texts into the wrong columns.
  return RemainingTicketRow{remaining_field::trainNo(row),     remaining_field::fromStation(row),
                            remaining_field::toStation(row),   remaining_field::departTime(row),
                            remaining_field::arriveTime(row),  remaining_field::hardSeat(row),
                            remaining_field::softSeat(row),    remaining_field::hardSleeper(row),
                            remaining_field::softSleeper(row), remaining_field::standing(row),
                            remaining_field::route(row),       remaining_field::distanceDuration(row),
                            remaining_field::trainType(row)};
}

bool isPlausibleRemainingRow(RemainingTicketRow& row) {
  if (row.trainNo.empty()) return true;  // no train's row: it never shows
  // Stops at the first field that fails, so after a false result the later fields have not been
  // through checkField.
  for (const RemainingFieldInfo& f : kRemainingFields)
    if (!checkField(row.*f.member, f.check)) return false;
  return true;
}

}  // namespace corvaly
