// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GBK text to Latin capitals: full pinyin syllables or initials.

#include <string>
#include <string_view>

namespace corvaly {

enum PinyinFlags : int {
  kPinyinFull = 1,          // whole syllable, else its first letter
  kPinyinMarkUnknown = 2,   // "?" for a double-byte character without a reading
  kPinyinKeepOthers = 4,    // keep every single-byte and full-width character
};

std::string getPinyin(std::string_view gbk, int flags, int maxLength);

// A station name as the sites write it in their addresses: full syllables,
// at most 255 bytes, in lower case.
std::string stationPinyin(std::string_view gbk);

}  // namespace corvaly
