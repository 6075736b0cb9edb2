// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text inside the program is GBK bytes. These are the only conversions: to
// UTF-16 at each call into Qt, to UTF-8 on the command line, and from UTF-8
// where a site or the user hands us UTF-8.

#include <QString>
#include <string>
#include <string_view>

namespace corvaly {

// Invalid GBK bytes become U+FFFD.
QString toQString(std::string_view gbk);
std::string gbkToUtf8(std::string_view gbk);

// A character that GBK cannot hold becomes "?".
std::string fromQString(const QString& text);

// Ill-formed UTF-8 (also input that ends inside a sequence) gives an empty
// text; a character that GBK cannot hold becomes "?".
std::string utf8ToGbk(std::string_view utf8);

// Query value for a site address: every byte other than an ASCII letter,
// digit, "-", "_", "." or "~" as "%" and two upper-case hex digits.
std::string percentEncode(std::string_view bytes);

}  // namespace corvaly
