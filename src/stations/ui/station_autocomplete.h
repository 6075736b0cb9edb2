// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The suggestion list under a station box: rebuilt on every key released in
// the box, and the keys pressed while the list itself has the focus.

#include <cstdint>
#include <string_view>

namespace corvaly {

class StringListBox;
class TextBox;

// Rebuilds list for box from the box's text (GBK) and the virtual-key code
// of the key just released. A text that starts with an ASCII letter shows
// the matching names under the box, none selected (also when there are
// none); any other text hides the list. Down gives the list the focus and
// takes its first name into the box; Enter takes the first name, if any, and
// hides the list.
void stationAutoComplete(std::uint16_t key, std::string_view gbkText, TextBox* box, StringListBox* list);

// A key pressed in list: anything but an arrow hands the focus back to box
// (the box the list writes into); Enter also hides the list.
void stationListKey(std::uint16_t key, TextBox* box, StringListBox* list);

}  // namespace corvaly
