// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/field_rules.h"

#include <libpsl.h>

#include <algorithm>
#include <memory>

#include "core/gbk.h"
#include "fetch/ascii_case.h"
#include "fetch/fetch_failure.h"

namespace corvaly {

namespace {

constexpr std::string_view kIdeographicSpace = "\xA1\xA1";  // GBK
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";   // U+FFFD in UTF-8

bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The length in bytes of the character at `at`, taking a lead byte with
// whatever follows it as GBK does.
size_t characterAt(std::string_view text, size_t at) {
  return isLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

bool isBlank(std::string_view character) {
  return character == kIdeographicSpace ||
         (character.size() == 1 && static_cast<unsigned char>(character[0]) <= 0x20);
}

// Blanks off both ends, stepping by whole characters so that the trail byte
// of a character is never read as the start of a blank.
void trimBlanks(std::string& field) {
  const std::string_view text(field);
  size_t start = 0;
  size_t end = 0;  // past the last character that is not a blank
  bool leading = true;
  for (size_t at = 0; at < text.size();) {
    const size_t length = characterAt(text, at);
    const bool blank = isBlank(text.substr(at, length));
    if (leading && blank) start = at + length;
    if (!blank) {
      leading = false;
      end = at + length;
    }
    at += length;
  }
  field = end > start ? field.substr(start, end - start) : std::string();
}

// Clean text: every character converts, none is a control character (C0,
// DEL, C1) or a markup bracket; at most maxChars characters.
bool isCleanText(std::string_view field, int maxChars) {
  const std::string utf8 = gbkToUtf8(field);
  if (utf8.find(kReplacement) != std::string::npos) return false;
  int characters = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) == 0x80) continue;  // inside a character
    ++characters;
    if (c < 0x20 || c == 0x7F || c == '<' || c == '>') return false;
    // U+0080 to U+009F: C2 80 to C2 9F.
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) return false;
  }
  return characters <= maxChars;
}

bool isTrainNumber(std::string_view field) {
  return field.size() >= 2 && field.size() <= 6 &&
         std::all_of(field.begin(), field.end(), [](char c) { return isLetter(c) || isDigit(c); }) &&
         std::any_of(field.begin(), field.end(), isDigit);
}

// The digits from `at`, between least and most of them, followed by `after`
// or the end when after is 0.
bool digitsAt(std::string_view text, size_t& at, size_t least, size_t most, char after) {
  size_t n = 0;
  while (at + n < text.size() && isDigit(text[at + n])) ++n;
  if (n < least || n > most) return false;
  at += n;
  if (after == 0) return at == text.size();
  if (at >= text.size() || text[at] != after) return false;
  ++at;
  return true;
}

bool isDate(std::string_view field) {
  size_t at = 0;
  return field.empty() ||
         (digitsAt(field, at, 4, 4, '-') && digitsAt(field, at, 1, 2, '-') && digitsAt(field, at, 1, 2, 0));
}

// What an address is written with: letters, digits and the marks URLs use
// (RFC 3986), "%" for everything else.
bool isAddressCharacter(char c) {
  return isLetter(c) || isDigit(c) ||
         std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// The public suffix list, read once: the system's copy, else the one built
// into the library. It never changes while the program runs.
const psl_ctx_t* publicSuffixes() {
  static const std::unique_ptr<psl_ctx_t, void (*)(psl_ctx_t*)> list(psl_latest(nullptr), psl_free);
  return list ? list.get() : psl_builtin();
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = asciiLower(c);
  return lower;
}

// An address's host without its port, in lower case, and the port ("" for none).
std::pair<std::string, std::string_view> splitPort(std::string_view host) {
  const size_t colon = host.rfind(':');
  if (colon == std::string_view::npos || host.find(']', colon) != std::string_view::npos)
    return {lowerCase(host), {}};
  return {lowerCase(host.substr(0, colon)), host.substr(colon + 1)};
}

bool isIpAddress(std::string_view name) {
  return name.starts_with('[') ||
         std::all_of(name.begin(), name.end(), [](char c) { return isDigit(c) || c == '.'; });
}

// Whether `host` stands on the registrable domain of `allowed` (bj.example.com
// on example.com), on the same port. An IP address matches only itself.
bool onRegistrableDomainOf(std::string_view host, std::string_view allowed) {
  const auto [name, port] = splitPort(host);
  const auto [allowedName, allowedPort] = splitPort(allowed);
  // A user part is never taken for a subdomain.
  if (port != allowedPort || name.empty() || name.find('@') != std::string::npos || isIpAddress(name) ||
      isIpAddress(allowedName))
    return false;
  const psl_ctx_t* list = publicSuffixes();
  const char* domain = list ? psl_registrable_domain(list, name.c_str()) : nullptr;
  const char* allowedDomain = list ? psl_registrable_domain(list, allowedName.c_str()) : nullptr;
  return domain && allowedDomain && std::string_view(domain) == std::string_view(allowedDomain);
}

// An address to hand to the desktop: only address characters, http or https,
// and its host (everything up to the path, query or fragment, so a user part
// counts as another host) one of `hosts`, or on the registrable domain of one
// of them: a board links its posts on its cities' subdomains.
bool isSiteAddress(std::string_view field, std::span<const std::string_view> hosts) {
  if (!std::all_of(field.begin(), field.end(), isAddressCharacter)) return false;
  size_t schemeLength = 0;
  if (startsWithNoCase(field, "http://"))
    schemeLength = 7;
  else if (startsWithNoCase(field, "https://"))
    schemeLength = 8;
  else
    return false;
  const std::string_view rest = field.substr(schemeLength);
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  return std::any_of(hosts.begin(), hosts.end(), [&](std::string_view allowed) {
    return !allowed.empty() && (equalsNoCase(host, allowed) || onRegistrableDomainOf(host, allowed));
  });
}

// A line break tag: "<br>", "<br/>" or "<br />", in any case; its length, or 0.
size_t lineBreakAt(std::string_view text, size_t at) {
  for (std::string_view tag : {"<br>", "<br/>", "<br />"})
    if (startsWithNoCase(text.substr(at), tag)) return tag.size();
  return 0;
}

// The value a cut that caught markup holds: up to the first quote or tag
// that is not a line break, each line break read as a blank.
std::string valueBeforeMarkup(std::string_view field) {
  std::string value;
  for (size_t at = 0; at < field.size();) {
    const char c = field[at];
    if (c == '"' || c == '>') break;
    if (c == '<') {
      const size_t tag = lineBreakAt(field, at);
      if (tag == 0) break;
      value += ' ';
      at += tag;
      continue;
    }
    const size_t length = characterAt(field, at);
    value.append(field.substr(at, length));
    at += length;
  }
  return value;
}

}  // namespace

bool settleField(std::string& field, const FieldCheck& check, std::span<const std::string_view> hosts) {
  if (checkField(field, check, hosts)) return true;
  if (field.find_first_of("\"<>") == std::string::npos) return false;
  std::string value = valueBeforeMarkup(field);
  // Nothing before the markup: the cut caught no value at all.
  if (!checkField(value, check, hosts) || value.empty()) return false;
  field = std::move(value);
  return true;
}

void requireSomeRowKept(int kept, int dropped) {
  if (kept == 0 && dropped > 0)
    throw PageNotRecognised("every one of its " + std::to_string(dropped) +
                            " rows holds a field its site would not show");
}

std::string droppedRowsText(int dropped) { return std::to_string(dropped) + " 条结果内容异常，未显示"; }

std::string emptiedFieldsText(int emptied) { return std::to_string(emptied) + " 项内容无法识别"; }

std::string readingNoteText(int dropped, int emptied) {
  std::string note = dropped > 0 ? droppedRowsText(dropped) : std::string();
  if (emptied > 0) note += (note.empty() ? "" : "；") + emptiedFieldsText(emptied);
  return note;
}

bool checkField(std::string& field, const FieldCheck& check, std::span<const std::string_view> hosts) {
  trimBlanks(field);
  if (!isCleanText(field, check.maxChars)) return false;
  switch (check.shape) {
    case FieldShape::Text:
      return true;
    case FieldShape::TrainNumber:
      return isTrainNumber(field);
    case FieldShape::Date:
      return isDate(field);
    case FieldShape::Address:
      return isSiteAddress(field, hosts);
  }
  return false;
}

}  // namespace corvaly
