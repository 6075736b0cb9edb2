// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What to say about a typed travel day that cannot be read: a text in the
// form yyyy-mm-dd that names no day (2026-02-30) is a day that does not
// exist, not a date in the wrong form.

#include <string_view>

namespace corvaly {

inline bool hasDateForm(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// UTF-8, beside the date box.
inline constexpr const char* kNoSuchDayHint = "这一天不存在，请检查日期！";
inline constexpr const char* kDateFormHint = "日期无效，请按 yyyy-mm-dd 填写！";

}  // namespace corvaly
