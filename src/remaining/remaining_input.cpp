#include "remaining/remaining_input.h"

#include "fetch/gbk.h"
#include "remaining/remaining_source.h"

namespace corvaly {

namespace {

constexpr int kSadFace = 3;
constexpr int kPuzzledFace = 2;

}  // namespace

std::optional<YpInputHint> checkYpInput(std::string_view start, std::string_view arrival, std::string_view date,
                                        const Clock& clock) {
  if (start.empty())
    return YpInputHint{YpInputField::StartStation, false, utf8ToGbk("请输入出发站,或者输入车次！！"), kSadFace};
  if (arrival.empty())
    return YpInputHint{YpInputField::ArriveStation, false, utf8ToGbk("请输入到达站，或者车次！"), kSadFace};
  if (readYpDate(date) < clock.today())
    return YpInputHint{YpInputField::StartTime, true, utf8ToGbk("发车日期已过，莫非您想回到过去？"), kPuzzledFace};
  return std::nullopt;
}

}  // namespace corvaly
