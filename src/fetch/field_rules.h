// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a record out of one row text by a table of field rules: each rule
// names the record's member it fills and the function that cuts it from the
// row. A site's page kind lists its rules once; one reader serves them all.
// Each rule also says what its field may hold, so that a row cut from a
// damaged page or a changed layout is dropped instead of shown.

#include <span>
#include <string>
#include <string_view>

namespace corvaly {

// Every field of `Record` the rules name, each read from `row` with the
// context the rules need. Rules are anything with a `field` member pointer
// and a `read(row, context)` function, in field order.
template <typename Record, typename Rules, typename Context>
Record readFields(const Rules& rules, std::string_view row, const Context& context) {
  Record record;
  for (const auto& rule : rules) record.*rule.field = rule.read(row, context);
  return record;
}

// What a field may hold beyond clean text. Clean text is whole GBK
// characters that all convert (none would show as U+FFFD), no control
// character, no "<" or ">" (a piece of markup), at most maxChars characters.
enum class FieldShape {
  Text,
  TrainNumber,  // 2 to 6 ASCII letters and digits, a digit among them
  Date,         // empty, or yyyy-m-d with one or two digits for month and day
  Address,      // an http or https address, in URL characters, on one of the site's own hosts
};

struct FieldCheck {
  FieldShape shape = FieldShape::Text;
  int maxChars = 0;
  // A row whose key field fails is no row of its site and is dropped; any
  // other field that fails is shown empty.
  bool key = false;
};

// Text fields are long enough for any real value; their limit catches a cut
// that ran on through the page.
inline constexpr int kTextFieldChars = 64;

// Trims blanks (the ideographic space too) at both ends of `field`, then
// tells whether it holds what `check` allows. `hosts` are the hosts an
// Address may name, as the settings write them ("host" or "host:port");
// letters compare in any case.
bool checkField(std::string& field, const FieldCheck& check, std::span<const std::string_view> hosts = {});

// checkField, and where the field fails it, the field as a cut that caught
// markup is read: the text before an attribute quote or a tag (other than a
// line break), with each line break a blank, checked again. False when that
// fails too.
bool settleField(std::string& field, const FieldCheck& check, std::span<const std::string_view> hosts = {});

// What settling a row's fields found: the first key field that failed (its
// name, or nullptr when the row is kept) and how many other fields failed
// and were emptied.
struct RowSettling {
  const char* failedKey = nullptr;
  int emptied = 0;
  bool kept() const { return failedKey == nullptr; }
};

// Rows a reader found and dropped, every one of them: such a page is no
// result page of its site (a changed layout, or a damaged answer), which
// must not read as a route without trains. Throws PageNotRecognised when
// rows were dropped and none kept.
void requireSomeRowKept(int kept, int dropped);

// The quiet note of a view whose reader dropped rows (UTF-8).
std::string droppedRowsText(int dropped);
// The quiet note of a view whose reader emptied fields it could not read (UTF-8).
std::string emptiedFieldsText(int emptied);
// Both notes, those that apply, in one line; empty when neither does.
std::string readingNoteText(int dropped, int emptied);

// settleField for every field the rules name; rules are anything with a
// `name`, a `field` member pointer and a `check`. Stops at the first key
// field that fails; every other field that fails is emptied and counted.
template <typename Record, typename Rules>
RowSettling settleFields(Record& record, const Rules& rules, std::span<const std::string_view> hosts = {}) {
  RowSettling settling;
  for (const auto& rule : rules) {
    std::string& field = record.*rule.field;
    if (settleField(field, rule.check, hosts)) continue;
    if (rule.check.key) {
      settling.failedKey = rule.name;
      return settling;
    }
    field.clear();
    ++settling.emptied;
  }
  return settling;
}

}  // namespace corvaly
