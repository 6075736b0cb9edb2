#pragma once
// Reading a record out of one row text by a table of field rules: each rule
// names the record's member it fills and the function that cuts it from the
// row. A site's page kind lists its rules once; one reader serves them all.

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

}  // namespace corvaly
