// SPDX-License-Identifier: GPL-3.0-or-later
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
// order. For text starting with a letter: the names of the slot of that
// letter whose initials, or else whose full pinyin, contain the text
// (upper-cased); the names whose full pinyin is the text come first, then
// those whose initials are the text, each group as the table files them,
// then the others from the slot's last name backwards. For text starting
// with a Chinese character: the names of every slot that start with it, the
// name that is the text first. std::nullopt when the list is hidden: an
// empty text, one starting with neither, or Chinese text that starts no
// name. An empty slot (I, U, V) gives an empty list that is still shown.
std::optional<std::vector<std::string>> stationSuggestions(std::string_view gbkText);

// Whether the station table holds the name (GBK) exactly.
bool isKnownStation(std::string_view gbkName);

}  // namespace corvaly
