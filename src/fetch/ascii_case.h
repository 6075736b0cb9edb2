// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Case folding of ASCII letters only: schemes, hosts and markers are ASCII,
// and a GBK trail byte must never be taken for a letter to fold.

#include <algorithm>
#include <string_view>

namespace corvaly {

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

inline bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace corvaly
