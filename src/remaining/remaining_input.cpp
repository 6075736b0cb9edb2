/*
 * Tests the departure station, the arrival station and the travel day in that order and returns a
 * hint for the first that fails, so one problem is shown at a time.
 */
#include "remaining/remaining_input.h"

#include "core/gbk.h"
#include "core/picture_index.h"
#include "remaining/remaining_source.h"

namespace corvaly {

std::optional<RemainingInputHint> checkYpInput(std::string_view start, std::string_view arrival,
                                               std::string_view date, const Clock& clock) {
  if (start.empty())
    return RemainingInputHint{RemainingInputField::StartStation, false,
                              utf8ToGbk("请输入出发站,或者输入车次！！"), kPictureSad};
  if (arrival.empty())
    return RemainingInputHint{RemainingInputField::ArriveStation, false,
                              utf8ToGbk("请输入到达站，或者车次！"), kPictureSad};
  // Reached only with both stations given, so an unreadable date throws only then.
  if (readYpDate(date) < clock.today())
    return RemainingInputHint{RemainingInputField::StartTime, true,
                              utf8ToGbk("发车日期已过，莫非您想回到过去？"), kPicturePuzzled};
  return std::nullopt;
}

}  // namespace corvaly
