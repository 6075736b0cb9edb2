// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "fetch/text_cut.h"

namespace corvaly {
namespace {

// The marker search checks many positions at once; these compare it with a
// plain search over texts that put markers across every block boundary and
// into the last bytes of the text.
TEST(TextCutSearch, FindsWhatAPlainSearchFinds) {
  std::mt19937 random(20110106);
  const std::string alphabet("<>/a\0\xB3", 6);
  const auto draw = [&](size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string text = draw(random() % 90);
    const std::string marker = draw(1 + random() % 6);
    const size_t at = std::string_view(text).find(marker);
    const std::string_view expected =
        at == std::string_view::npos ? std::string_view(text) : std::string_view(text).substr(at);
    ASSERT_EQ(cutToMark(text, marker), expected) << round;
  }
}

TEST(TextCutSearch, MarkerAtTheVeryEndOfALongText) {
  for (size_t length = 0; length < 70; ++length) {
    const std::string text = std::string(length, '<') + "<label>";
    EXPECT_EQ(cutToMark(text, "<label>"), "<label>") << length;
    EXPECT_EQ(countMarks(text, "<label>"), 1) << length;
    EXPECT_EQ(cutToMark(text.substr(0, text.size() - 1), "<label>").size(), text.size() - 1) << length;
  }
}

TEST(TextCutSearch, ReplaceAllAcrossBlocks) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    text += std::string(static_cast<size_t>(i % 7), 'x') + "&nbsp;";
    expected += std::string(static_cast<size_t>(i % 7), 'x') + "_";
  }
  EXPECT_EQ(replaceAll(text, "&nbsp;", "_"), expected);
}

}  // namespace
}  // namespace corvaly
