// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/station_match.h"

#include "stations/pinyin.h"
#include "stations/station_names.h"

namespace corvaly {

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The lead byte of a GBK Chinese character: rows A1 to A9 hold punctuation,
// full-width letters and other signs, no station name starts with them.
bool startsWithChineseCharacter(std::string_view gbk) {
  const auto lead = static_cast<unsigned char>(gbk[0]);
  return lead >= 0x81 && lead != 0xFF && (lead < 0xA1 || lead > 0xA9);
}

// A name whose full pinyin, then one whose initials, are exactly the text
// come first (the larger station first, as the table files them); the other
// names containing the text follow in the slot's backward order.
std::vector<std::string> pinyinMatches(const std::vector<std::string_view>& names, std::string_view query) {
  std::vector<std::string> full, initials, rest;
  for (std::string_view name : names) {
    const std::string fullPinyin = getPinyin(name, kPinyinFull, 255);
    const std::string initialsPinyin = getPinyin(name, kPinyinMarkUnknown, 255);
    if (fullPinyin == query)
      full.emplace_back(name);
    else if (initialsPinyin == query)
      initials.emplace_back(name);
    else if (initialsPinyin.find(query) != std::string::npos || fullPinyin.find(query) != std::string::npos)
      rest.emplace(rest.begin(), name);
  }
  full.insert(full.end(), initials.begin(), initials.end());
  full.insert(full.end(), rest.begin(), rest.end());
  return full;
}

// Every slot's names that start with the text, the name that is the text
// itself first, the others as the table files them.
std::vector<std::string> namesStartingWith(std::string_view gbkText) {
  std::vector<std::string> shown;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (std::string_view name : slotNames(letter)) {
      if (!name.starts_with(gbkText)) continue;
      if (name == gbkText)
        shown.emplace(shown.begin(), name);
      else
        shown.emplace_back(name);
    }
  return shown;
}

}  // namespace

std::vector<std::string_view> slotNames(char letter) {
  std::vector<std::string_view> names;
  if (letter < 'A' || letter > 'Z') return names;
  const std::string_view slot = stationNames[letter - 'A'];
  for (std::size_t start = 0; start < slot.size();) {
    std::size_t end = slot.find(' ', start);
    if (end == std::string_view::npos) end = slot.size();
    names.push_back(slot.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::optional<std::vector<std::string>> stationSuggestions(std::string_view gbkText) {
  if (gbkText.empty()) return std::nullopt;
  if (startsWithChineseCharacter(gbkText)) {
    std::vector<std::string> names = namesStartingWith(gbkText);
    if (names.empty()) return std::nullopt;
    return names;
  }
  const char letter = upperAscii(gbkText[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;

  std::string query(gbkText);
  for (char& c : query) c = upperAscii(c);
  return pinyinMatches(slotNames(letter), query);
}

bool isKnownStation(std::string_view gbkName) {
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (std::string_view name : slotNames(letter))
      if (name == gbkName) return true;
  return false;
}

}  // namespace corvaly
