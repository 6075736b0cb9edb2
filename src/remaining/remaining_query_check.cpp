// SPDX-License-Identifier: GPL-3.0-or-later
#include "remaining/remaining_query_check.h"

#include "core/date_form.h"
#include "core/gbk.h"
#include "core/picture_index.h"
#include "remaining/remaining_source.h"
#include "stations/station_match.h"

namespace corvaly {

// The checks run in order and the first that fails is returned, so the user hears of one problem
// at a time. Two empty boxes are reported as a missing start station and never as the same station
// twice.
RemainingQueryCheck prepareRemainingQuery(const RemainingQueryInput& input, std::string_view host,
                                          const Clock& clock) {
  if (input.start.empty())
    return RemainingInputProblem{RemainingInputField::StartStation, utf8ToGbk("请输入出发站，或者输入车次！"),
                                 kPictureSad, std::nullopt};
  if (input.arrival.empty())
    return RemainingInputProblem{RemainingInputField::ArriveStation, utf8ToGbk("请输入到达站，或者车次！"),
                                 kPictureSad, std::nullopt};
  if (!isKnownStation(input.start))
    return RemainingInputProblem{RemainingInputField::StartStation, utf8ToGbk("没有这个出发站，请检查站名！"),
                                 kPicturePuzzled, std::nullopt, true};
  if (!isKnownStation(input.arrival))
    return RemainingInputProblem{RemainingInputField::ArriveStation,
                                 utf8ToGbk("没有这个到达站，请检查站名！"), kPicturePuzzled, std::nullopt,
                                 true};
  if (input.start == input.arrival)
    return RemainingInputProblem{RemainingInputField::ArriveStation, utf8ToGbk("出发站和到达站不能相同！"),
                                 kPicturePuzzled, std::nullopt, false, true};
  try {
    // Reading the date throws when it is unreadable, so the comparison sits inside the try. With
    // today at 2011-01-06, 2011-01-05 is refused and 2011-01-06 goes on.
    if (readTravelDate(input.date) < clock.today())
      return RemainingInputProblem{RemainingInputField::StartTime,
                                   utf8ToGbk("发车日期已过，莫非您想回到过去？"), kPicturePuzzled,
                                   std::nullopt};
    return PreparedRemainingQuery{
        buildRemainingUrl(host, input.start, input.arrival, input.date, input.train),
        std::string(input.date)};
  } catch (const RemainingDateError& e) {
    // Both returns fill unreadableDate, which a past date leaves unset. A text in the right form
    // that still failed to read, such as 2011-02-30, names a day the calendar lacks and gets its
    // own hint.
    if (hasDateForm(input.date))
      return RemainingInputProblem{RemainingInputField::StartTime, utf8ToGbk(kNoSuchDayHint), kPicturePuzzled,
                                   "there is no such day: " + std::string(input.date)};
    return RemainingInputProblem{RemainingInputField::StartTime, utf8ToGbk(kDateFormHint), kPicturePuzzled,
                                 std::string(e.what())};
  }
}

}  // namespace corvaly
