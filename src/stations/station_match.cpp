#include "stations/station_match.h"

#include "stations/pinyin.h"
#include "stations/station_names.h"

namespace corvaly {

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool matches(std::string_view name, std::string_view query) {
  return getPinyin(name, kPinyinMarkUnknown, 255).find(query) != std::string::npos ||
         getPinyin(name, kPinyinFull, 255).find(query) != std::string::npos;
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
  const char letter = upperAscii(gbkText[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;

  std::string query(gbkText);
  for (char& c : query) c = upperAscii(c);

  std::vector<std::string> shown;
  const std::vector<std::string_view> names = slotNames(letter);
  for (auto name = names.rbegin(); name != names.rend(); ++name)
    if (matches(*name, query)) shown.emplace_back(*name);
  return shown;
}

}  // namespace corvaly
