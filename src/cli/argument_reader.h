// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words after a command's name, read the same way for every command: the
// command declares its options and its positional words with the kind of
// value each takes, and gets the values back or one UsageError. The usage
// that --help prints is made from the same declaration (usage_text.h). Options may
// stand anywhere among the words; any other word starting with "--" is an
// unknown option. Every message reads "NAME wants WHAT" and never repeats
// the value that was refused.

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace corvaly::cli {

enum class ValueKind {
  None,         // an option that takes no value (--once)
  Text,         // any word
  WholeNumber,  // digits, perhaps signed, at least OptionSyntax::least
  ClockTime,    // HH:MM, 00:00 to 23:59
  Date,         // YYYY-MM-DD, a real calendar day
};

struct OptionSyntax {
  std::string name;  // "--max"
  ValueKind kind = ValueKind::None;
  std::string what = {};      // Text: what the value is ("a station"); the other kinds say it themselves
  int least = INT_MIN;        // WholeNumber
  std::string unit = {};      // WholeNumber: "seconds"
  bool repeatable = false;    // every value is kept; otherwise the last one given counts
  bool emptyAllowed = false;  // an empty value passes, meaning none given
  bool valueOptional = false;  // the next word is its value only when it fits the kind; otherwise none
  // The value as the usage writes it ("LETTERS"); by default N for a whole
  // number, HH:MM for a time, D for a date.
  std::string value = {};
};

enum class WordCount { One, Optional, OneOrMore, AnyNumber };

struct WordSyntax {
  std::string name;  // "DATE", as the usage line writes it
  ValueKind kind = ValueKind::Text;
  WordCount count = WordCount::One;  // all but One only for the last word
  // The words it may be, as the usage writes them in its place ("yp|zz").
  std::string choices = {};
};

struct CommandSyntax {
  std::string name;  // "yp", or "history seats" for a subcommand
  std::vector<OptionSyntax> options;
  std::vector<WordSyntax> words;
  // What it prints, as the usage says it; lines split at '\n'.
  std::string about = {};
  bool optionsFirst = false;  // the usage writes the options before the words
};

class ReadArguments {
 public:
  bool given(const std::string& option) const { return options_.contains(option); }
  // The value given last, if any.
  std::optional<std::string> value(const std::string& option) const;
  // Every value of a repeatable option, in the order given.
  std::vector<std::string> values(const std::string& option) const;
  std::optional<int> number(const std::string& option) const;
  std::optional<int> clockTime(const std::string& option) const;  // minutes after midnight
  // The positional words, in order.
  const std::vector<std::string>& words() const { return words_; }

 private:
  friend ReadArguments readArguments(const CommandSyntax& syntax, const std::vector<std::string>& args);
  std::map<std::string, std::vector<std::string>> options_;
  std::vector<std::string> words_;
};

// Throws UsageError at the first fault.
ReadArguments readArguments(const CommandSyntax& syntax, const std::vector<std::string>& args);

// "NAME wants WHAT": the one form of a refused value, also for the checks a
// command makes itself.
UsageError wants(const std::string& name, const std::string& what);

}  // namespace corvaly::cli
