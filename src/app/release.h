#pragma once
// The running release: the version shown to the user and its date, which
// the update check compares with the update server's.

#include <cstdint>
#include <string_view>

namespace corvaly {

inline constexpr std::string_view kVersionText = "v0.5 bate";
// Year, month, day, hour and minute as twelve digits.
inline constexpr std::int64_t kBuiltInVersionDate = 201101061555;

}  // namespace corvaly
