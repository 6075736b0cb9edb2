// SPDX-License-Identifier: GPL-3.0-or-later
// The packed runs of the history file read back as written, and a damaged
// blob reads as the entries before the damage, never more.

#include "history/history_packing.h"

#include <gtest/gtest.h>

namespace corvaly {
namespace {

TEST(HistoryPacking, RunsReadBackAsWrittenAndADamagedOneStopsAtTheDamage) {
  // The first two entries share a second and differ only in their place in it; the third steps
  // back 60 seconds and the fourth ahead 86,460, so zero, negative and positive steps must all
  // survive.
  const std::vector<SeatRunEntry> written = {
      {{1798000000, 0}, 5, false},
      {{1798000000, 1}, kCountPlenty, true},
      {{1797999940, 0}, countCodeOfText(3), false},  // a clock set back
      {{1798086400, 2}, 123456789012345678, false}};
  std::string run;
  // Each entry is packed against the second of the one before it, so the caller hands that on, and
  // 0 for the first.
  for (std::size_t i = 0; i < written.size(); ++i)
    appendSeatRunEntry(run, i ? written[i - 1].time.second : 0, written[i]);
  const std::vector<SeatRunEntry> read = readSeatRun(run);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].time, written[i].time) << i;
    EXPECT_EQ(read[i].code, written[i].code) << i;
    EXPECT_EQ(read[i].hit, written[i].hit) << i;
  }

  std::string passes;
  appendPassRunEntry(passes, 0, {{1798000000, 0}, 2, false, 7});
  appendPassRunEntry(passes, 1798000000, {{1798000060, 3}, 1, true, 300});
  // A shorter run must end the test here, because the next lines index its second entry.
  ASSERT_EQ(readPassRun(passes).size(), 2u);
  EXPECT_EQ(readPassRun(passes)[1].time, (RunTime{1798000060, 3}));
  EXPECT_EQ(readPassRun(passes)[1].trainList, 300);

  // Only whole entries before the damage count: one byte off the last of four leaves three. Nine
  // 0xff bytes and 0x01 make a varint with all 64 bits set. The explicit length 2 keeps a zero
  // byte that would otherwise end the literal.
  const struct {
    const char* what;
    std::string blob;
    std::size_t entries;
  } damaged[] = {
      {"cut inside the last entry", run.substr(0, run.size() - 1), 3},
      {"a varint that never ends", run + std::string(12, '\xff'), 4},
      {"a step as large as can be",
       std::string("\x02\x00", 2) + std::string(9, '\xff') + std::string("\x01\x00", 2), 2},
      {"a place in its second beyond any", std::string("\x02\x02", 2) + std::string(9, '\xff') + "\x01", 1},
      {"nothing", "", 0},
  };
  for (const auto& d : damaged) {
    const std::vector<SeatRunEntry> entries = readSeatRun(d.blob);
    EXPECT_EQ(entries.size(), d.entries) << d.what;
    // The value is dropped; the call makes the conversion to milliseconds run on the extreme times
    // too.
    for (const SeatRunEntry& e : entries) (void)e.time.ms();
  }
  // One byte short, the second pass is dropped whole and the first still reads.
  EXPECT_EQ(readPassRun(passes.substr(0, passes.size() - 1)).size(), 1u);
}

// A fixed code must give back the exact text: 05 taken as a number would return as 5, so it has
// none. Eighteen nines still fit, one more does not.
TEST(HistoryPacking, OnlyAPlainNumberOrOneOfTheWordsHasAFixedCode) {
  const struct {
    const char* count;
    bool fixed;
  } cases[] = {{"0", true},
               {"42", true},
               {"有", true},
               {"无", true},
               {"--", true},
               {"", true},
               {"05", false},
               {"-1", false},
               {" 5", false},
               {"候补", false},
               {"1e3", false},
               {"999999999999999999", true},
               {"1000000000000000000", false}};
  for (const auto& c : cases) {
    const std::optional<std::int64_t> code = fixedCountCode(c.count);
    EXPECT_EQ(code.has_value(), c.fixed) << c.count;
    if (code) {
      // Comparing optionals also fails if the code has no text at all.
      EXPECT_EQ(fixedCountText(*code), std::optional<std::string>(c.count)) << c.count;
    }
  }
}

}  // namespace
}  // namespace corvaly
