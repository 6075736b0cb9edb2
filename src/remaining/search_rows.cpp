// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/search_rows.h"

#include "core/gbk.h"
#include "remaining/remaining_source.h"
#include "watch/seat_watch_rules.h"

namespace corvaly {

namespace {

// The literal is UTF-8 while station names are GBK, so it is converted before joining.
std::string arrow(const std::string& from, const std::string& to) { return from + utf8ToGbk("→") + to; }

}  // namespace

std::string longerBuyText(const LongerTicketResult& result) {
  return utf8ToGbk("买 ") + arrow(result.buyFrom, result.buyTo);
}

std::string longerRideText(const LongerTicketResult& result) {
  return utf8ToGbk("乘 ") + arrow(result.rideFrom, result.rideTo);
}

std::string travelDayAfter(const std::string& date, int days) {
  // Calendar arithmetic carries over months and years: 2011-12-31 plus 1 day gives 2012-01-01. An
  // unreadable date throws RemainingDateError.
  return readTravelDate(date).addDays(days).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string payOnBoardNote() { return utf8ToGbk("需上车补票"); }

std::string seatsText(const RemainingTicketRow& row) {
  std::string text;
  for (const SeatClass& seat : kSeatClasses) {
    const std::string& cell = row.*seat.member;
    // A class the train does not sell says nothing.
    if (seatCellRank(cell) == 0) continue;
    // The blank goes before every class but the first one written, so skipped classes leave no
    // stray blanks and a row selling nothing gives an empty text.
    if (!text.empty()) text += ' ';
    text += utf8ToGbk(seat.name) + ' ' + cell;
  }
  return text;
}

std::string minutesText(int minutes) {
  if (minutes < 60) return std::to_string(minutes) + utf8ToGbk("分");
  // Minutes are padded to two digits only after an hour: 125 gives 2 and "5", written 2小时05分,
  // while 5 alone stays 5分.
  const std::string rest = std::to_string(minutes % 60);
  return std::to_string(minutes / 60) + utf8ToGbk("小时") + (rest.size() < 2 ? "0" : "") + rest +
         utf8ToGbk("分");
}

// Names and values are matched by position alone, so a change here needs the same change in
// transferPlanFields.
std::vector<std::string> transferPlanFieldNames() {
  return {"firstDate",    "firstTrain",    "firstFrom",   "firstTo",      "firstDepart", "firstArrive",
          "firstSeats",   "changeMinutes", "secondDate",  "secondTrain",  "secondFrom",  "secondTo",
          "secondDepart", "secondArrive",  "secondSeats", "totalMinutes", "note"};
}

std::vector<std::string> transferPlanFields(const TransferPlan& plan, const std::string& date) {
  const RemainingTicketRow& a = plan.first.row;
  const RemainingTicketRow& b = plan.second.row;
  // Each leg's day is an offset from the travel date: day 1 from 2011-01-06 gives 2011-01-07. The
  // note stays in the list even when empty, keeping the values level with their names.
  return {travelDayAfter(date, plan.first.day),
          a.trainNo,
          a.fromStation,
          a.toStation,
          a.departTime,
          a.arriveTime,
          seatsText(a),
          std::to_string(plan.changeMinutes),
          travelDayAfter(date, plan.second.day),
          b.trainNo,
          b.fromStation,
          b.toStation,
          b.departTime,
          b.arriveTime,
          seatsText(b),
          std::to_string(plan.totalMinutes()),
          plan.acrossCity ? utf8ToGbk("同城换站") : std::string()};
}

}  // namespace corvaly
