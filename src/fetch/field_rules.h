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
};

// Trims blanks (the ideographic space too) at both ends of `field`, then
// tells whether it holds what `check` allows. `hosts` are the hosts an
// Address may name, as the settings write them ("host" or "host:port");
// letters compare in any case.
bool checkField(std::string& field, const FieldCheck& check, std::span<const std::string_view> hosts = {});

// Rows a reader found and dropped, every one of them: such a page is no
// result page of its site (a changed layout, or a damaged answer), which
// must not read as a route without trains. Throws PageNotRecognised when
// rows were dropped and none kept.
void requireSomeRowKept(int kept, int dropped);

// The quiet note of a view whose reader dropped rows (UTF-8).
std::string droppedRowsText(int dropped);

// checkField for every field the rules name; rules are anything with a
// `field` member pointer and a `check`. False at the first field that fails.
template <typename Record, typename Rules>
bool checkFields(Record& record, const Rules& rules, std::span<const std::string_view> hosts = {}) {
  for (const auto& rule : rules)
    if (!checkField(record.*rule.field, rule.check, hosts)) return false;
  return true;
}

}  // namespace corvaly
