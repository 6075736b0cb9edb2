// SPDX-License-Identifier: GPL-3.0-or-later
// What corvaly-cli --help says, which its manual page and bash completion are
// made from, against what the program does: the settings keys the reader
// accepts and the train classes the filter applies.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/settings.h"
#include "remaining/remaining_filter.h"
#include "support/cli_run.h"
#include "support/process_start.h"

namespace corvaly {
namespace {

// The lines of the help's section that begins with heading, up to the blank line after it.
std::string helpSection(const std::string& help, const std::string& heading) {
  const size_t start = help.find("\n" + heading);
  if (start == std::string::npos) return {};
  const size_t end = help.find("\n\n", start + 1);
  return help.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

std::string oneLine(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }

std::string help() {
  const test::CliRun run = test::runCli({QStringLiteral("--help")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

TEST(CliHelp, DescribesEverySettingsKeyTheReaderAccepts) {
  if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  const std::string settings = helpSection(help(), "Settings (");
  ASSERT_FALSE(settings.empty());
  for (const SettingsKey& key : settingsKeys()) {
    // The key on a line of its own, what it sets below it.
    const std::regex described("\n  " + std::string(key.name) + "\n      [^ \n]");
    EXPECT_TRUE(std::regex_search(settings, described)) << key.name << " is not described in:\n" << settings;
  }
  EXPECT_NE(settings.find("\n  [notify.NAME]\n"), std::string::npos);
}

// Each claim the help makes about a class letter, as the filter decides it.
TEST(CliHelp, SaysTheClassesAsTheFilterTakesThem) {
  if (test::kProgramsCannotStart) GTEST_SKIP() << test::kProgramsCannotStartWhy;
  const std::string classes = helpSection(help(), "Train classes");
  std::string letters = " ";
  for (const TrainClassBox& box : kTrainClassBoxes) letters += std::string(" ") + box.letter + ' ' + box.caption;
  EXPECT_NE(classes.find("\n" + letters + "\n"), std::string::npos) << classes;

  const struct {
    const char* said;
    const char* trainNo;
    const char* filter;
    bool shown;
  } claims[] = {
      {"G takes in the C trains as well", "C2001", "G", true},
      {"G takes in the C trains as well", "G1", "G", true},
      {"--classes C those alone", "G1", "C", false},
      {"--classes C those alone", "C2001", "C", true},
      {"A number that starts with a digit counts as P", "1461", "P", true},
      {"class of its number's first letter", "D301", "D", true},
      {"class of its number's first letter", "G1", "D", false},
  };
  const std::string text = oneLine(classes);
  for (const auto& claim : claims) {
    EXPECT_NE(text.find(claim.said), std::string::npos) << "the help no longer says \"" << claim.said << "\"";
    RemainingTicketRow row;
    row.trainNo = claim.trainNo;
    EXPECT_EQ(passesClassFilter(row, claim.filter), claim.shown) << claim.trainNo << " under " << claim.filter;
  }
}

}  // namespace
}  // namespace corvaly
