#pragma once
// Which station names the suggestion list offers for what the user typed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvaly {

// The names (GBK) of the stationNames slot of a letter A to Z, in table
// order; none for any other byte.
std::vector<std::string_view> slotNames(char letter);

// The names (GBK) the list shows for a station box's text (GBK), in list
// order: the names of the slot of the text's first letter whose initials, or
// else whose full pinyin, contain the text (upper-cased), the slot's last
// name first. std::nullopt when the list is hidden: an empty text or one
// whose first byte is no ASCII letter. An empty slot (I, U, V) gives an
// empty list that is still shown.
std::optional<std::vector<std::string>> stationSuggestions(std::string_view gbkText);

}  // namespace corvaly
