// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"

#include <QDate>
#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/date_form.h"
#include "watch/seat_watch_rules.h"

namespace corvaly::cli {

namespace {

// Sorts a command's arguments into options and positional words by its declared syntax.
// readArguments takes one pass, checking option values as it meets them, and checks the words'
// count and kinds once all are collected. fits decides whether a value passes and whatOf words the
// refusal, so a new kind needs a case in both. Only strings are kept; the typed getters convert
// them again on each call.
std::optional<int> readWholeNumber(std::string_view text) {
  // std::from_chars takes a minus but no plus. "+5" loses its sign and reads as 5; "+-5" keeps it
  // and fails, where stripping would give -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end check refuses "12x", which stops at the x; ec catches overflow.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

bool isDate(std::string_view text) {
  // Must come first: the parts below are dereferenced unchecked. "2024-02-30" splits into 2024, 2
  // and 30, which QDate then refuses.
  if (!hasDateForm(text)) return false;
  const auto part = [&](size_t at, size_t length) { return *readWholeNumber(text.substr(at, length)); };
  return QDate::isValid(part(0, 4), part(5, 2), part(8, 2));
}

std::string whatOf(ValueKind kind, const std::string& what, int least, const std::string& unit) {
  switch (kind) {
    case ValueKind::WholeNumber:
      // INT_MIN stands for no lower bound. Unit "seconds" with least 5 gives "a whole number of
      // seconds from 5 up".
      return "a whole number" + (unit.empty() ? "" : " of " + unit) +
             (least == INT_MIN ? "" : " from " + std::to_string(least) + " up");
    case ValueKind::ClockTime:
      return "a time of day as HH:MM, 00:00 to 23:59";
    case ValueKind::Date:
      return "a date as YYYY-MM-DD";
    case ValueKind::None:
    case ValueKind::Text:
      break;
  }
  return what.empty() ? "a value" : what;
}

bool fits(ValueKind kind, const std::string& value, int least) {
  switch (kind) {
    case ValueKind::WholeNumber: {
      const std::optional<int> n = readWholeNumber(value);
      return n && *n >= least;
    }
    case ValueKind::ClockTime:
      return readClockTime(value).has_value();
    case ValueKind::Date:
      return isDate(value);
    case ValueKind::None:
    case ValueKind::Text:
      break;
  }
  return true;
}

void check(const OptionSyntax& option, const std::string& value) {
  // An allowed empty value is still stored, so value() returns an empty string while number()
  // returns nothing.
  if (option.emptyAllowed && value.empty()) return;
  if (!fits(option.kind, value, option.least))
    throw wants(option.name, whatOf(option.kind, option.what, option.least, option.unit));
}

// "FROM TO DATE and maybe TRAIN", "one or more TEXT"; for a command without
// words, what it takes instead.
std::string wordsWanted(const CommandSyntax& syntax) {
  if (syntax.words.empty()) return syntax.options.empty() ? "no arguments" : "options only";
  std::string out;
  for (const WordSyntax& word : syntax.words) {
    if (!out.empty()) out += ' ';
    if (word.count == WordCount::Optional) out += "and maybe ";
    if (word.count == WordCount::OneOrMore) out += "one or more ";
    out += word.name;
  }
  return out;
}

}  // namespace

std::optional<std::string> ReadArguments::value(const std::string& option) const {
  const auto found = options_.find(option);
  // An option given without a value has an entry with an empty list, on which back() would be
  // undefined.
  if (found == options_.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

std::vector<std::string> ReadArguments::values(const std::string& option) const {
  const auto found = options_.find(option);
  return found == options_.end() ? std::vector<std::string>{} : found->second;
}

std::optional<int> ReadArguments::number(const std::string& option) const {
  const std::optional<std::string> text = value(option);
  return text ? readWholeNumber(*text) : std::nullopt;
}

std::optional<int> ReadArguments::clockTime(const std::string& option) const {
  const std::optional<std::string> text = value(option);
  return text ? readClockTime(*text) : std::nullopt;
}

ReadArguments readArguments(const CommandSyntax& syntax, const std::vector<std::string>& args) {
  ReadArguments out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (!word.starts_with("--")) {
      out.words_.push_back(word);
      continue;
    }
    const auto option = std::find_if(syntax.options.begin(), syntax.options.end(),
                                     [&](const OptionSyntax& o) { return o.name == word; });
    if (option == syntax.options.end()) throw UsageError{"unknown option " + word};
    // Creating the entry before any value is read makes given() true for options without one.
    std::vector<std::string>& values = out.options_[word];
    if (option->kind == ValueKind::None) continue;
    // The bound is INT_MIN, not least, so a number that is too small is still taken as the value
    // and refused by check. With least 1, "0" raises an error instead of becoming a positional
    // word.
    if (option->valueOptional && (i + 1 >= args.size() || !fits(option->kind, args[i + 1], INT_MIN)))
      continue;
    if (i + 1 >= args.size())
      throw wants(word, whatOf(option->kind, option->what, option->least, option->unit));
    // Advancing i keeps the value from being read again as a word; even one starting with "--" is
    // taken here.
    check(*option, args[++i]);
    if (!option->repeatable) values.clear();
    values.push_back(args[i]);
  }

  const std::vector<WordSyntax>& words = syntax.words;
  const WordCount lastCount = words.empty() ? WordCount::One : words.back().count;
  const bool lastOptional = lastCount == WordCount::Optional || lastCount == WordCount::AnyNumber;
  const bool lastRepeats = lastCount == WordCount::OneOrMore || lastCount == WordCount::AnyNumber;
  // Four declared words with an optional last one accept three or four; with none declared, any
  // word is refused.
  const size_t least = words.size() - (lastOptional ? 1 : 0);
  if (out.words_.size() < least || (!lastRepeats && out.words_.size() > words.size()))
    throw wants(syntax.name, wordsWanted(syntax));
  for (size_t i = 0; i < out.words_.size(); ++i) {
    // Extra words of a repeating last entry use its declaration. The subtraction cannot wrap,
    // since the count check leaves no words when none are declared.
    const WordSyntax& word = words[std::min(i, words.size() - 1)];
    if (!fits(word.kind, out.words_[i], INT_MIN)) throw wants(word.name, whatOf(word.kind, {}, INT_MIN, {}));
  }
  return out;
}

UsageError wants(const std::string& name, const std::string& what) {
  return UsageError{name + " wants " + what};
}

}  // namespace corvaly::cli
