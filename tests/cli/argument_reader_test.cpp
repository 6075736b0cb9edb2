// SPDX-License-Identifier: GPL-3.0-or-later
// The one argument reader of corvaly-cli: the values it gives back, and the
// one message it refuses each fault with.

#include "cli/argument_reader.h"

#include <gtest/gtest.h>

namespace corvaly::cli {
namespace {

using Words = std::vector<std::string>;

// Every kind once, words with a date among them and an optional last one.
const CommandSyntax& exampleCommand() {
  // Static, because callers get a reference. Attributes left out keep their defaults: --max names
  // no least, so it takes -5, while --interval refuses 14.
  static const CommandSyntax syntax{
      "go",
      {{.name = "--once"},
       {.name = "--from", .kind = ValueKind::Text, .what = "a station"},
       {.name = "--train", .kind = ValueKind::Text, .what = "a train", .repeatable = true},
       {.name = "--interval", .kind = ValueKind::WholeNumber, .least = 15, .unit = "seconds"},
       {.name = "--max", .kind = ValueKind::WholeNumber},
       {.name = "--after", .kind = ValueKind::ClockTime},
       {.name = "--day", .kind = ValueKind::Date},
       {.name = "--filter-day", .kind = ValueKind::Date, .emptyAllowed = true},
       {.name = "--seats", .kind = ValueKind::WholeNumber, .least = 1, .valueOptional = true}},
      {{.name = "FROM"},
       {.name = "DATE", .kind = ValueKind::Date},
       {.name = "TRAIN", .count = WordCount::Optional}}};
  return syntax;
}

// Puts a valid FROM and DATE in front, so a case lists only what it is about, and a further plain
// word becomes TRAIN. Takes its argument by value because it inserts into it.
ReadArguments read(Words words) {
  words.insert(words.begin(), {"北京", "2026-12-14"});
  return readArguments(exampleCommand(), words);
}

// Turns the outcome into text: the UsageError's message, or "(accepted)", which matches no
// expected message, so input wrongly let through shows up as a plain mismatch. An exception of
// another type is not caught here and fails the test.
std::string refusal(const CommandSyntax& syntax, const Words& words) {
  try {
    readArguments(syntax, words);
  } catch (const UsageError& e) {
    return e.message;
  }
  return "(accepted)";
}

TEST(ArgumentReader, GivesTheValuesOfEachKind) {
  // A leading sign of either kind is accepted, and the last entry is the largest 32-bit int;
  // 99999999999 is refused further down.
  const struct {
    std::string text;
    int value;
  } numbers[] = {{"0", 0}, {"-5", -5}, {"+7", 7}, {"2147483647", 2147483647}};
  for (const auto& number : numbers) {
    SCOPED_TRACE(number.text);
    EXPECT_EQ(read({"--max", number.text}).number("--max"), number.value);
  }
  // Times come back as minutes since midnight: 07:30 is 7 * 60 + 30 = 450, and 23:59 is the last
  // at 1439.
  const struct {
    std::string text;
    int minutes;
  } times[] = {{"00:00", 0}, {"07:30", 450}, {"23:59", 1439}};
  for (const auto& time : times) {
    SCOPED_TRACE(time.text);
    EXPECT_EQ(read({"--after", time.text}).clockTime("--after"), time.minutes);
  }
  // A leap day, a year's last day and a year's first. The date comes back as the text that was
  // given, not in a converted form.
  for (const std::string day : {"2024-02-29", "2026-12-31", "2027-01-01"}) {
    SCOPED_TRACE(day);
    EXPECT_EQ(read({"--day", day}).value("--day"), day);
  }
  // The least is itself allowed: 15 passes here, and 14 is refused below.
  EXPECT_EQ(read({"--interval", "15"}).number("--interval"), 15);
  // Only emptyAllowed lets this through; --day, of the same kind but without it, refuses an empty
  // value.
  EXPECT_EQ(read({"--filter-day", ""}).value("--filter-day"), "");
  // An option that must have a value takes the next word whatever it looks like, so --once is the
  // station here and not the flag.
  EXPECT_EQ(read({"--from", "--once"}).value("--from"), "--once") << "a value may start with dashes";
}

TEST(ArgumentReader, OptionsStandAnywhereAmongTheWords) {
  // Options and their values are lifted out wherever they stand, and the words left over keep
  // their order to fill FROM, DATE and TRAIN.
  const ReadArguments args = readArguments(
      exampleCommand(), {"--once", "北京", "--after", "21:00", "2026-12-14", "K101", "--max", "3"});
  EXPECT_EQ(args.words(), (Words{"北京", "2026-12-14", "K101"}));
  EXPECT_TRUE(args.given("--once"));
  EXPECT_EQ(args.clockTime("--after"), 21 * 60);
  EXPECT_EQ(args.number("--max"), 3);

  // An option not given reads as nullopt, or as an empty list from values(), which sets it apart
  // from one given an empty text. The two words are those read() puts in.
  const ReadArguments bare = read({});
  EXPECT_EQ(bare.words().size(), 2u);
  EXPECT_FALSE(bare.given("--once"));
  EXPECT_EQ(bare.value("--from"), std::nullopt);
  EXPECT_EQ(bare.number("--max"), std::nullopt);
  EXPECT_TRUE(bare.values("--train").empty());
}

TEST(ArgumentReader, RepeatedOptions) {
  // Only a repeatable option gathers its values, in the order given. For the others the last one
  // wins, and values() then holds that one alone.
  EXPECT_EQ(read({"--train", "K101", "--train", "T107"}).values("--train"), (Words{"K101", "T107"}));
  const ReadArguments single = read({"--from", "上海", "--max", "1", "--from", "天津", "--max", "2"});
  EXPECT_EQ(single.value("--from"), "天津");
  EXPECT_EQ(single.values("--from"), Words{"天津"});
  EXPECT_EQ(single.number("--max"), 2);
  EXPECT_TRUE(read({"--once", "--once"}).given("--once"));
  // A value the last one replaces is checked all the same.
  EXPECT_EQ(refusal(exampleCommand(), {"北京", "2026-12-14", "--after", "25:00", "--after", "08:00"}),
            "--after wants a time of day as HH:MM, 00:00 to 23:59");
}

// An option whose value may be left out takes the next word only when it
// is one of the kind; a number below the least is refused, not taken as a word.
TEST(ArgumentReader, AnOptionalValue) {
  // `positional` shows where the word after --seats went: 3 is taken as the value, K101 is no
  // whole number and so becomes TRAIN, and --once is still read as an option.
  const struct {
    Words words;
    std::optional<int> seats;
    Words positional;
  } cases[] = {
      {{"--seats"}, std::nullopt, {"北京", "2026-12-14"}},
      {{"--seats", "3"}, 3, {"北京", "2026-12-14"}},
      {{"--seats", "K101"}, std::nullopt, {"北京", "2026-12-14", "K101"}},
      {{"--seats", "--once"}, std::nullopt, {"北京", "2026-12-14"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "" : c.words.back());
    const ReadArguments args = read(c.words);
    // given() is what tells "--seats" without a value from no --seats at all, since number() is
    // nullopt in both.
    EXPECT_TRUE(args.given("--seats"));
    EXPECT_EQ(args.number("--seats"), c.seats);
    EXPECT_EQ(args.words(), c.positional);
  }
  // 0 is a whole number, so it is taken as the value and then fails the least of 1; it does not
  // fall through to TRAIN.
  EXPECT_EQ(refusal(exampleCommand(), {"北京", "2026-12-14", "--seats", "0"}),
            "--seats wants a whole number from 1 up");
}

TEST(ArgumentReader, RefusesEachFaultInOneForm) {
  // The wording is built from the option's syntax: --interval adds its unit and its least to the
  // sentence, and --max has neither. A missing value gets the same message as a bad one.
  const std::string number = "--max wants a whole number";
  const std::string interval = "--interval wants a whole number of seconds from 15 up";
  const std::string time = "--after wants a time of day as HH:MM, 00:00 to 23:59";
  const std::string date = "--day wants a date as YYYY-MM-DD";
  // Values are matched strictly: surrounding blanks, missing leading zeros and other separators
  // are faults, and so are days the calendar lacks, such as 29 February 2025. "--from=上海" is
  // refused as one unknown name, because a value has to be a word of its own.
  const struct {
    Words words;  // after FROM and DATE
    std::string message;
  } cases[] = {
      // bad numbers
      {{"--max", "12a"}, number},
      {{"--max", ""}, number},
      {{"--max", "1.5"}, number},
      {{"--max", " 15"}, number},
      {{"--max", "+-5"}, number},
      {{"--max", "0x10"}, number},
      {{"--max", "99999999999"}, number},
      {{"--interval", "14"}, interval},
      {{"--interval", "-15"}, interval},
      // bad dates
      {{"--day", "2026-1-5"}, date},
      {{"--day", "2026-02-30"}, date},
      {{"--day", "2025-02-29"}, date},
      {{"--day", "20261214"}, date},
      {{"--day", "2026-12-14 "}, date},
      {{"--day", "2026/12/14"}, date},
      {{"--day", ""}, date},
      {{"--filter-day", "2026-13-01"}, "--filter-day wants a date as YYYY-MM-DD"},
      // bad times of day
      {{"--after", "7:30"}, time},
      {{"--after", "0800"}, time},
      {{"--after", "24:00"}, time},
      {{"--after", "12:60"}, time},
      {{"--after", ""}, time},
      // unknown options
      {{"--nope", "x"}, "unknown option --nope"},
      {{"--from=上海"}, "unknown option --from=上海"},
      {{"--"}, "unknown option --"},
      // missing values
      {{"--from"}, "--from wants a station"},
      {{"--train"}, "--train wants a train"},
      {{"--interval"}, interval},
      {{"--after"}, time},
      {{"--day"}, date},
      // words
      {{"K101", "extra"}, "go wants FROM DATE and maybe TRAIN"},
  };
  for (const auto& c : cases) {
    Words words = c.words;
    words.insert(words.begin(), {"北京", "2026-12-14"});
    SCOPED_TRACE(testing::PrintToString(words));
    EXPECT_EQ(refusal(exampleCommand(), words), c.message);
  }
}

TEST(ArgumentReader, RefusesWrongWords) {
  // Three syntaxes for the word rules exampleCommand does not cover: one or more words, options
  // without words, and neither.
  const CommandSyntax many{"pinyin",
                           {{.name = "--max", .kind = ValueKind::WholeNumber}},
                           {{.name = "TEXT", .count = WordCount::OneOrMore}}};
  // --from has no `what` here, so its missing value is reported as "a value" where
  // exampleCommand's says "a station".
  const CommandSyntax optionsOnly{"resale", {{.name = "--from", .kind = ValueKind::Text}}, {}};
  const CommandSyntax nothing{"update-check", {}, {}};
  const struct {
    // Held by reference, so the syntaxes above must outlive the table; exampleCommand's is static.
    const CommandSyntax& syntax;
    Words words;
    std::string message;
  } cases[] = {
      {exampleCommand(), {}, "go wants FROM DATE and maybe TRAIN"},
      {exampleCommand(), {"北京"}, "go wants FROM DATE and maybe TRAIN"},
      {exampleCommand(), {"北京", "2026-12-32"}, "DATE wants a date as YYYY-MM-DD"},
      {many, {"--max", "3"}, "pinyin wants one or more TEXT"},
      {optionsOnly, {"--from", "北京", "上海"}, "resale wants options only"},
      {optionsOnly, {"--from"}, "--from wants a value"},
      {nothing, {"x"}, "update-check wants no arguments"},
      {nothing, {"--x"}, "unknown option --x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.syntax.name + " " + testing::PrintToString(c.words));
    EXPECT_EQ(refusal(c.syntax, c.words), c.message);
  }
  // A single dash does not make an option: "-b" stays a word, while "--x" above is refused as
  // unknown.
  EXPECT_EQ(readArguments(many, {"a", "-b", "c"}).words(), (Words{"a", "-b", "c"}));
  // No arguments at all is valid for a command that declares none, unlike exampleCommand, where
  // FROM and DATE are required.
  EXPECT_TRUE(readArguments(nothing, {}).words().empty());
}

}  // namespace
}  // namespace corvaly::cli
