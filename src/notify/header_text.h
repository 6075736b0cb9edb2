// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Alert texts bound for a header: a mail's Subject, an HTTP header's value.
// A title carries a watch's name, which may be long or hold line breaks;
// a header must stay one line of a bounded length.

#include <QString>
#include <string>

namespace corvaly {

// Line breaks, tabs and other control characters become spaces.
QString oneLine(const QString& text);

// At most maxChars characters, the last of them "…" when cut; never half of
// a surrogate pair.
QString cutText(const QString& text, int maxChars);

// The text as RFC 2047 encoded words (UTF-8, Base64), each of whole
// characters, folded so that no line is longer than 78 characters after a
// header name of up to 8 characters and ": " (such as "Subject: ").
std::string foldedEncodedWords(const QString& text);

}  // namespace corvaly
