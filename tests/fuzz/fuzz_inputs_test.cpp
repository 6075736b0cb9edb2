// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz checks over the saved inputs: the seed pages of the demo sites
// and every input that once broke a promise (regressions/), in name order,
// each target with one fresh check so that admission lists carry over from
// file to file as they do in a fuzz run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/fuzz_checks.h"

namespace corvaly::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> savedInputs(const std::string& name) {
  std::vector<fs::path> files;
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(CORVALY_FUZZ_INPUTS) / folder / name;
    if (!fs::is_directory(dir)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzInputs : public testing::TestWithParam<std::string> {};

TEST_P(FuzzInputs, EverySavedInputKeepsThePromises) {
  const std::vector<fs::path> files = savedInputs(GetParam());
  ASSERT_FALSE(files.empty()) << "no seed inputs for " << GetParam();
  const Check check = makeCheck(GetParam());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    try {
      check(bytes.str());
    } catch (const BrokenPromise& broken) {
      ADD_FAILURE() << file << ": " << broken.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(checkNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzHelpers, WholeGbkAndTsvUnescaping) {
  EXPECT_TRUE(isWholeGbk("ab\xB1\xB1\xBE\xA9"));
  EXPECT_FALSE(isWholeGbk("ab\xB1"));          // lead byte at the end
  EXPECT_FALSE(isWholeGbk("\xB1\x7F"));        // no trail byte
  EXPECT_TRUE(isWholeGbk("\x80\x41"));         // the euro sign
  EXPECT_FALSE(isWholeGbk("\xFF\x41"));
  std::string out;
  EXPECT_TRUE(unescapeTsvField("a\\tb\\\\c\\0", out));
  EXPECT_EQ(out, std::string("a\tb\\c\0", 6));
  EXPECT_FALSE(unescapeTsvField("a\\", out));
  EXPECT_FALSE(unescapeTsvField("a\tb", out));
  EXPECT_TRUE(unescapeTsvField("\\x1b[31m\\u009b\\x7f", out));
  EXPECT_EQ(out, "\x1b[31m\xC2\x9b\x7f");
  EXPECT_FALSE(unescapeTsvField("\\x41", out));  // a printable character is never escaped
  EXPECT_FALSE(unescapeTsvField("\\x1", out));
}

}  // namespace
}  // namespace corvaly::fuzz
