#pragma once
// The checks a remaining-ticket query makes before it starts: both stations
// given and a travel day not yet past. A failed check names the hint to show.

#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace corvaly {

enum class RemainingInputField { StartStation, ArriveStation, StartTime };

struct RemainingInputHint {
  RemainingInputField field;  // the box the callout points at
  bool dateCallout;           // the date callout rather than the text one
  std::string text;           // GBK
  int picture;                // in the main window's picture list
};

// Nothing when the query may start. The station texts are taken as they
// stand (a blank is not empty). The date text is read as readYpDate reads it
// and throws RemainingDateError when it cannot be; today passes, whatever the time.
std::optional<RemainingInputHint> checkYpInput(std::string_view start, std::string_view arrival,
                                               std::string_view date, const Clock& clock);

}  // namespace corvaly
