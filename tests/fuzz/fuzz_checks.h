// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What must hold for every parser on any input, beyond not crashing. The
// fuzz targets run one check per input; the core tests run the same checks
// over the saved seed pages and over every input a fuzz run once broke.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvaly::fuzz {

// A broken promise; the fuzzer reports it as a crash.
class BrokenPromise : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// One input in, nothing out; throws BrokenPromise. A check may carry state
// from one input to the next (the resale admission lists do).
using Check = std::function<void(std::string_view input)>;

// The targets by name: text, pinyin, gbk, remaining, timetable_zz,
// timetable_cc, resale_58, resale_huoche, resale_huochepiao, update,
// settings, output, request, site.
const std::vector<std::string>& checkNames();
// A fresh check for the named target; throws std::invalid_argument.
Check makeCheck(std::string_view name);

// The text is whole GBK characters: ASCII or 0x80 (the euro sign), or a lead
// byte 0x81 to 0xFE followed by a trail byte 0x40 to 0xFE other than 0x7F.
bool isWholeGbk(std::string_view text);

// Undoes the command line's TSV cell escaping; false on a stray backslash.
bool unescapeTsvField(std::string_view cell, std::string& out);

}  // namespace corvaly::fuzz
