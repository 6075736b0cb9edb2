// SPDX-License-Identifier: GPL-3.0-or-later
// A command's entry in --help as its declared forms make it: a command
// declared and nothing more is listed with its words and options, which the
// manual page and the bash completion read from there.

#include "cli/usage_text.h"

#include <gtest/gtest.h>

namespace corvaly::cli {
namespace {

int none(Context&) { return 0; }

std::vector<CommandSyntax> tripForms() {
  return {{"trip",
           {{.name = "--train", .kind = ValueKind::Text, .repeatable = true, .value = "T"},
            {.name = "--at", .kind = ValueKind::ClockTime},
            {.name = "--seats", .kind = ValueKind::WholeNumber, .valueOptional = true},
            {.name = "--once"}},
           {{.name = "FROM"},
            {.name = "KIND", .choices = "go|back"},
            {.name = "DAY", .count = WordCount::Optional}},
           "trips from FROM\nand back"}};
}

std::vector<CommandSyntax> longForms() {
  return {{"far",
           {{.name = "--from", .kind = ValueKind::Text, .value = "STATION-OF-DEPARTURE"},
            {.name = "--to", .kind = ValueKind::Text, .value = "STATION-OF-ARRIVAL"},
            {.name = "--by", .kind = ValueKind::Date},
            {.name = "--via", .kind = ValueKind::Text, .value = "STATION-IN-BETWEEN"}},
           {{.name = "NAME", .count = WordCount::AnyNumber}},
           "far trips",
           true}};
}

std::vector<CommandSyntax> keptForms() {
  return {{"kept list", {}, {}, "the kept ones"},
          {"kept drop", {}, {{.name = "NAME", .count = WordCount::OneOrMore}}, "drops them"},
          {"kept drop", {}, {{.name = "--all"}}, "drops every one"}};
}

TEST(UsageText, ADeclaredCommandIsListedWithItsWordsAndOptions) {
  EXPECT_EQ(usageEntry({"trip", none, tripForms}),
            "  trip FROM go|back [DAY] [--train T]... [--at HH:MM] [--seats [N]] [--once]   trips from FROM\n"
            "                                         and back\n");
}

// Too long for one line: the synopsis goes on indented, what it prints
// below it in its column.
TEST(UsageText, ALongSynopsisWrapsAndItsTextGoesBelow) {
  EXPECT_EQ(usageEntry({"far", none, longForms}),
            "  far [--from STATION-OF-DEPARTURE] [--to STATION-OF-ARRIVAL] [--by D]\n"
            "      [--via STATION-IN-BETWEEN] [NAME]...   far trips\n");
}

// A subcommand of several forms is named once on the first line.
TEST(UsageText, SubcommandsGetALineEach) {
  EXPECT_EQ(usageEntry({"kept", none, keptForms, "what is kept:"}),
            "  kept list|drop ...                     what is kept:\n"
            "    kept list                            the kept ones\n"
            "    kept drop NAME...                    drops them\n"
            "    kept drop --all                      drops every one\n");
}

}  // namespace
}  // namespace corvaly::cli
