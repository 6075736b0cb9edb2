// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/gbk.h"

#include <gtest/gtest.h>

namespace corvaly {
namespace {

TEST(Gbk, ToUtf8AndBack) {
  const std::string beijing = "\xB1\xB1\xBE\xA9";  // 北京
  EXPECT_EQ(gbkToUtf8(beijing), "北京");
  EXPECT_EQ(utf8ToGbk("北京"), beijing);
  EXPECT_EQ(toQString(beijing), QStringLiteral("北京"));
  EXPECT_EQ(fromQString(QStringLiteral("北京 K123")), beijing + " K123");
}

TEST(Gbk, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(gbkToUtf8("a\xFF"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(gbkToUtf8("a\xB1"), "a\xEF\xBF\xBD");  // a lead byte at the end
  EXPECT_EQ(toQString(std::string("\0x", 2)), QString(QChar(0)) + QLatin1Char('x'));
}

TEST(Gbk, IllFormedUtf8GivesEmptyTextUnmappableGivesQuestionMark) {
  EXPECT_EQ(utf8ToGbk("a\xE5\x8C"), "");  // ends inside a sequence
  EXPECT_EQ(utf8ToGbk("a\xC0\xAF"), "");  // overlong
  EXPECT_EQ(utf8ToGbk("x😀y"), "x?y");     // outside GBK
  EXPECT_EQ(utf8ToGbk("한"), "?");        // Hangul is not in GBK
  EXPECT_EQ(utf8ToGbk(""), "");
}

TEST(Gbk, PercentEncoding) {
  EXPECT_EQ(percentEncode("\xB1\xB1\xBE\xA9"), "%B1%B1%BE%A9");
  EXPECT_EQ(percentEncode("K123-_.~"), "K123-_.~");
  EXPECT_EQ(percentEncode("a b&c=d%"), "a%20b%26c%3Dd%25");
}

}  // namespace
}  // namespace corvaly
