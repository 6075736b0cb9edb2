// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/usage_text.h"

#include <QString>
#include <algorithm>
#include <array>
#include <sstream>

namespace corvaly::cli {

namespace {

// Builds a command's help entry from its declared forms. Each form's words and options become
// bracketed pieces, which are wrapped into synopsis lines with the description set beside the last
// one or below it. A command with a single form gets one entry; otherwise a heading line names the
// subcommands and each form follows with a deeper indent.
constexpr size_t kWidth = 96;        // of a line, the two blanks before it included
constexpr size_t kAboutColumn = 41;  // where what a command prints begins
constexpr size_t kContinued = 6;     // the indent of a synopsis's further lines
constexpr size_t kLeastGap = 3;      // between a synopsis and what it prints

// Characters, not bytes: the synopses hold Chinese.
size_t widthOf(const std::string& text) { return static_cast<size_t>(QString::fromStdString(text).size()); }

std::string valueOf(const OptionSyntax& option) {
  if (!option.value.empty()) return option.value;
  switch (option.kind) {
    case ValueKind::WholeNumber:
      return "N";
    case ValueKind::ClockTime:
      return "HH:MM";
    case ValueKind::Date:
      return "D";
    case ValueKind::None:
    case ValueKind::Text:
      break;
  }
  return "TEXT";
}

// Declared choices stand in place of the name, and the count adds the marks: a word TRAIN gives
// TRAIN, [TRAIN], TRAIN... or [TRAIN]....
std::string wordText(const WordSyntax& word) {
  const std::string name = word.choices.empty() ? word.name : word.choices;
  switch (word.count) {
    case WordCount::One:
      return name;
    case WordCount::Optional:
      return "[" + name + "]";
    case WordCount::OneOrMore:
      return name + "...";
    case WordCount::AnyNumber:
      return "[" + name + "]...";
  }
  return name;
}

std::string optionText(const OptionSyntax& option) {
  std::string text = option.name;
  if (option.kind != ValueKind::None)
    text += option.valueOptional ? " [" + valueOf(option) + "]" : " " + valueOf(option);
  // The dots stay outside the bracket: a repeatable --train with value T reads [--train T]....
  return "[" + text + "]" + (option.repeatable ? "..." : "");
}

std::vector<std::string> synopsisOf(const CommandSyntax& form) {
  std::vector<std::string> words;
  std::vector<std::string> options;
  for (const WordSyntax& word : form.words) words.push_back(wordText(word));
  for (const OptionSyntax& option : form.options) options.push_back(optionText(option));
  // The name always comes first, so writeEntry can take front() without checking for an empty
  // synopsis.
  std::vector<std::string> out{form.name};
  for (const auto* part : form.optionsFirst ? std::array{&options, &words} : std::array{&words, &options})
    out.insert(out.end(), part->begin(), part->end());
  return out;
}

// The synopsis wrapped after indent, then what it prints beside its last
// line when there is room, else below.
void writeEntry(std::ostream& out, const std::string& indent, const std::vector<std::string>& synopsis,
                const std::string& about) {
  std::vector<std::string> lines{indent + synopsis.front()};
  for (size_t i = 1; i < synopsis.size(); ++i) {
    // The 1 is the joining blank: a line of 90 takes a piece of 5 (96) but not one of 6. Pieces
    // are never split, so a longer one may overrun the width.
    if (widthOf(lines.back()) + 1 + widthOf(synopsis[i]) > kWidth)
      lines.push_back(std::string(kContinued, ' ') + synopsis[i]);
    else
      lines.back() += " " + synopsis[i];
  }
  std::istringstream aboutLines(about);
  std::string line;
  bool first = true;
  while (std::getline(aboutLines, line)) {
    const size_t column = first ? std::max(kAboutColumn, widthOf(lines.back()) + kLeastGap) : kAboutColumn;
    // Only the first description line may share the synopsis's line; later ones always start
    // below, at the fixed column.
    if (!first || column + widthOf(line) > kWidth) {
      lines.push_back(std::string(kAboutColumn, ' ') + line);
    } else {
      lines.back() += std::string(column - widthOf(lines.back()), ' ') + line;
    }
    first = false;
  }
  for (const std::string& text : lines) out << text << '\n';
}

}  // namespace

std::string usageEntry(const Command& command) {
  std::ostringstream out;
  const std::vector<CommandSyntax> forms = command.forms();
  if (forms.size() == 1) {
    writeEntry(out, "  ", synopsisOf(forms.front()), forms.front().about);
    return out.str();
  }
  // Each subcommand once, however many forms it has.
  std::vector<std::string> subcommands;
  for (const CommandSyntax& form : forms) {
    // "watches add" gives "add". Without a blank, find returns npos, and adding 1 wraps to 0,
    // which keeps the whole name.
    std::string name = form.name.substr(form.name.find(' ') + 1);
    if (std::find(subcommands.begin(), subcommands.end(), name) == subcommands.end())
      subcommands.push_back(std::move(name));
  }
  std::string names;
  for (const std::string& name : subcommands) names += (names.empty() ? "" : "|") + name;
  writeEntry(out, "  ", {command.name, names, "..."}, command.about);
  for (const CommandSyntax& form : forms) writeEntry(out, "    ", synopsisOf(form), form.about);
  return out.str();
}

}  // namespace corvaly::cli
