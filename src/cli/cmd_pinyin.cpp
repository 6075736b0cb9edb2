#include <charconv>

#include "cli/commands.h"
#include "cli/output.h"
#include "stations/pinyin.h"

namespace corvaly::cli {

namespace {

int intOption(const std::string& option, const std::string& value) {
  int n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size())
    throw UsageError{option + " wants a whole number, not \"" + value + "\""};
  return n;
}

}  // namespace

int cmdPinyin(Context& ctx) {
  int flags = kPinyinFull;
  int maxLength = 255;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < ctx.args.size(); ++i) {
    const std::string& arg = ctx.args[i];
    if (arg == "--flags" || arg == "--max") {
      if (i + 1 == ctx.args.size()) throw UsageError{arg + " wants a number"};
      (arg == "--flags" ? flags : maxLength) = intOption(arg, ctx.args[++i]);
    } else
      texts.push_back(arg);
  }
  if (texts.empty()) throw UsageError{"no TEXT given"};

  RecordPrinter printer(ctx, {"pinyin"});
  for (const std::string& text : texts) printer.print({getPinyin(argToGbk(text), flags, maxLength)});
  return kOk;
}

}  // namespace corvaly::cli
