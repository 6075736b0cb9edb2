// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "stations/pinyin.h"

namespace corvaly::cli {

namespace {

// Prints the pinyin of each TEXT as a record of one field, in the order given. The words arrive as
// UTF-8 and are turned into GBK before the conversion, which also takes the flags and the length
// limit from the options.
CommandSyntax syntax() {
  return {"pinyin",
          {{.name = "--flags", .kind = ValueKind::WholeNumber},
           {.name = "--max", .kind = ValueKind::WholeNumber}},
          {{.name = "TEXT", .count = WordCount::OneOrMore}},
          "pinyin of each TEXT",
          true};
}

}  // namespace

int cmdPinyin(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  const int flags = args.number("--flags").value_or(kPinyinFull);
  // Without --max the limit is 255, and it applies to each TEXT by itself, not to the whole
  // output.
  const int maxLength = args.number("--max").value_or(255);

  RecordPrinter printer(ctx, {"pinyin"});
  for (const std::string& text : args.words()) printer.print({getPinyin(argToGbk(text), flags, maxLength)});
  return kOk;
}

const Command kPinyinCommand{"pinyin", cmdPinyin, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
