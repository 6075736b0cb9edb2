// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting fields out of page text by fixed markers. Texts are GBK bytes; every
// search is an exact byte search for the first occurrence. The cutting
// functions return views into their argument, so the caller keeps the page
// alive while it reads from them.

#include <string>
#include <string_view>

namespace corvaly {

// Text between the first `start` and the first `end` found from that start on,
// with every `start` and "&nbsp;" removed and bytes <= 32 trimmed at both ends.
std::string getBetween(std::string_view text, std::string_view start, std::string_view end);

// Occurrences of `marker`, each round dropping the marker and one byte after
// it; at most `cap`.
int countMarks(std::string_view text, std::string_view marker, int cap = 100);

// The text from the first `marker` on, or the whole text.
std::string_view cutToMark(std::string_view text, std::string_view marker);

// n rounds, each dropping everything before the next `marker` and extra + 1
// bytes from its first byte. Row i + 1 of a page is skipMarks(row i, marker,
// 1, extra), which is how callers walk a page in one pass.
std::string_view skipMarks(std::string_view text, std::string_view marker, int n, int extra);

// "2011年1月6日 08:30" -> "2011-1-6 08:30".
std::string normalizeDateText(std::string_view text);

// Every occurrence of `what` replaced by `with`, in one left-to-right pass
// (the result is not scanned again).
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);

}  // namespace corvaly
