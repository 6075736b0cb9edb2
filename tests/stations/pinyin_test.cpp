// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/pinyin.h"

#include <gtest/gtest.h>

#include <QString>
#include <set>

#include "core/gbk.h"
#include "stations/pinyin_tables.h"

namespace corvaly {
namespace {

// Checks the GBK pinyin table and the conversion built on it. The table tests read pinyinIndex
// through syllableNumber, where 0 means no reading and another number n stands for
// pinyinSyllables[n - 1]. Most conversion checks put GBK text, flags and a length limit in Case
// rows, which expectCases runs through getPinyin. syllableNumber checks no range, so its callers
// must pass a lead byte from 0x81 and a trail byte from 0x40.
int syllableNumber(unsigned char lead, unsigned char trail) { return pinyinIndex[lead - 0x81][trail - 0x40]; }

struct TellingRow {
  const char* character;  // UTF-8
  const char* gbk;
  const char* syllable;  // nullptr: no entry
};

TEST(PinyinTable, TellingRows) {
  const TellingRow rows[] = {
      {"北", "\xB1\xB1", "bei"},   {"京", "\xBE\xA9", "jing"},  {"重", "\xD6\xD8", "zhong"},
      {"长", "\xB3\xA4", "zhang"}, {"行", "\xD0\xD0", "hang"},  {"厦", "\xCF\xC3", "sha"},
      {"都", "\xB6\xBC", "dou"},   {"藏", "\xB2\xD8", "cang"},  {"吕", "\xC2\xC0", "lv"},
      {"绿", "\xC2\xCC", "lv"},    {"女", "\xC5\xAE", "nv"},    {"略", "\xC2\xD4", "lue"},
      {"宿", "\xCB\xDE", "xiu"},   {"朝", "\xB3\xAF", "chao"},  {"佛", "\xB7\xF0", nullptr},
      {"给", "\xB8\xF8", nullptr}, {"髟", "\xF7\xD4", nullptr},
  };
  for (const TellingRow& row : rows) {
    SCOPED_TRACE(row.character);
    // Ties the byte literal to the readable character, so a mistyped pair stops the test before
    // the lookup.
    ASSERT_EQ(utf8ToGbk(row.character), row.gbk);
    // The unsigned char parameters matter where char is signed: 0xB1 0xB1 must reach the table as
    // [0x30][0x71], not as negative indexes.
    const int number = syllableNumber(row.gbk[0], row.gbk[1]);
    if (!row.syllable) {
      EXPECT_EQ(number, 0);
      continue;
    }
    // Must be an ASSERT, since a 0 would make the next line read element -1.
    ASSERT_GT(number, 0);
    EXPECT_EQ(pinyinSyllables[number - 1], row.syllable);
  }
}

TEST(PinyinTable, SyllableList) {
  std::set<std::string_view> syllables(std::begin(pinyinSyllables), std::end(pinyinSyllables));
  EXPECT_EQ(syllables.size(), 405u) << "the syllables are not all different";
  // The spelling is mixed on purpose: ü is v in lv and nv but u in lue and nue, so lve and nve
  // must be absent.
  for (const char* s : {"", "jv", "qv", "xv", "m", "n", "ei", "lv", "nv", "lue", "nue"})
    EXPECT_TRUE(syllables.count(s)) << '"' << s << '"';
  for (const char* s : {"lve", "nve", "lü", "gei", "shei"}) EXPECT_FALSE(syllables.count(s)) << s;

  std::set<std::string_view> longest;
  for (std::string_view s : syllables) {
    EXPECT_LE(s.size(), 6u) << s;
    for (char c : s) EXPECT_TRUE(c >= 'a' && c <= 'z') << s;
    if (s.size() == 6) longest.insert(s);
  }
  EXPECT_EQ(longest, (std::set<std::string_view>{"chuang", "shuang", "zhuang"}));
}

TEST(PinyinTable, OnlyChineseCharactersHaveReadings) {
  std::set<std::string_view> used;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const int number = syllableNumber(lead, trail);
      if (number == 0) continue;
      // Guards the array access below against a number past the list's end.
      ASSERT_LE(number, kPinyinSyllableCount);
      used.insert(pinyinSyllables[number - 1]);
      EXPECT_FALSE((lead >= 0xA1 && lead <= 0xA9) || lead == 0xFE || trail == 0x7F)
          << std::hex << lead << ' ' << trail;
      const QString text = toQString(std::string{char(lead), char(trail)});
      // One UTF-16 unit is needed for text[0] to be the whole code point; a surrogate pair would
      // have size 2.
      ASSERT_EQ(text.size(), 1) << std::hex << lead << ' ' << trail;
      const unsigned cp = text[0].unicode();
      EXPECT_TRUE((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF)) << std::hex << cp;
    }
  }
  // Every syllable but the four unused ones belongs to some character.
  EXPECT_EQ(used.size(), 401u);
  for (const char* s : {"", "jv", "qv", "xv"}) EXPECT_FALSE(used.count(s)) << '"' << s << '"';
}

TEST(PinyinTable, EveryCommonCharacterHasAReadingButThree) {
  // The 6,763 characters of rows B0 to F7, trail bytes A1 to FE (row D7 ends
  // at F9).
  std::set<std::string> missing;
  for (int lead = 0xB0; lead <= 0xF7; ++lead)
    for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail)
      if (syllableNumber(lead, trail) == 0) missing.insert(gbkToUtf8(std::string{char(lead), char(trail)}));
  // TellingRows expects no reading for the same three, and other tests rely on 佛 having none, so a
  // new reading changes them all.
  EXPECT_EQ(missing, (std::set<std::string>{"佛", "给", "髟"}));
}

struct Case {
  std::string text;  // GBK
  // Bit 1 gives whole syllables instead of initials, 2 writes ? for a character without a reading,
  // and 4 keeps spaces, punctuation and other bytes that are dropped without it.
  int flags;
  int maxLength;
  std::string expected;
};

std::string gbk(const char* utf8) { return utf8ToGbk(utf8); }

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(getPinyin(c.text, c.flags, c.maxLength), c.expected)
        << '"' << gbkToUtf8(c.text) << "\" flags " << c.flags << " max " << c.maxLength;
}

TEST(PinyinConversion, Examples) {
  struct Row {
    const char* text;
    const char* full;
    const char* marked;
    const char* initials;
  };
  // Each character has one reading whatever the word, so 重庆 gives ZHONGQING. 佛 has none and yields
  // ? only in the marked column, which uses flags 2.
  const Row rows[] = {
      {"北京", "BEIJING", "BJ", "BJ"},          {"上海虹桥", "SHANGHAIHONGQIAO", "SHHQ", "SHHQ"},
      {"重庆北", "ZHONGQINGBEI", "ZQB", "ZQB"}, {"石家庄", "SHIJIAZHUANG", "SJZ", "SJZ"},
      {"吕梁", "LVLIANG", "LL", "LL"},          {"佛山", "SHAN", "?S", "S"},
  };
  std::vector<Case> cases;
  for (const Row& r : rows) {
    cases.push_back({gbk(r.text), 1, 255, r.full});
    cases.push_back({gbk(r.text), 2, 255, r.marked});
    cases.push_back({gbk(r.text), 0, 255, r.initials});
  }
  expectCases(cases);
}

TEST(PinyinConversion, SingleBytes) {
  // Some literals are split because a hex escape would take a following 1 or B as another digit.
  // Text holding a NUL needs an explicit length, or it would end there.
  expectCases({
      {"", 0, 255, ""},
      {"", 7, 255, ""},
      {gbk("北京 South"), 1, 255, "BEIJINGSOUTH"},
      {gbk("北京 South"), 5, 255, "BEIJING SOUTH"},
      {"a-1", 0, 255, "A1"},
      {"a-1", 4, 255, "A-1"},
      {"a\tb\x01~", 4, 255, "A\tB\x01~"},
      {std::string("x\0y", 3), 0, 255, "XY"},
      {std::string("x\0y", 3), 4, 255, std::string("X\0Y", 3)},
      // A lone lead byte at the end, and one before a byte below 0x40.
      {gbk("北") + "\xB1", 1, 255, "BEI"},
      {gbk("北") + "\xB1", 7, 255, "BEI\xB1"},
      {"\xB1"
       "1",
       0, 255, "1"},
      {"\xB1"
       "1",
       4, 255,
       "\xB1"
       "1"},
      // 0x80 is no lead byte: it stands alone even before a trail byte.
      {"\x80\xB1\xB1", 6, 255,
       "\x80"
       "B"},
  });
}

TEST(PinyinConversion, FullWidthCharacters) {
  // The result is the trail byte less 0x80: 0xC1 gives 0x41, an A, and 0x40 wraps to 0xC0. Unlike
  // single-byte letters, these keep their case.
  expectCases({
      {gbk("Ａｂ１"), 0, 255, "Ab1"},
      {gbk("Ａｂ１"), 1, 255, "Ab1"},
      {"\xA3\xC1", 2, 255, "A"},
      {gbk("，"), 2, 255, ""},
      {gbk("，"), 4, 255, ","},
      {"\xA3\xA0", 4, 255, " "},
      {"\xA3\x40", 4, 255, "\xC0"},  // taken modulo 256
  });
}

TEST(PinyinConversion, NumberedSymbols) {
  for (int flags : {0, 1, 2, 3, 4, 7}) {
    SCOPED_TRACE(flags);
    // The last two codes give nothing even under flag 2, unlike 0xA2 0xA0 below, which is marked
    // with ?.
    expectCases({
        {gbk("⑽"), flags, 255, "10"},
        {gbk("ⅰ"), flags, 255, "1"},
        {gbk("Ⅻ"), flags, 255, "12"},
        {gbk("⒛"), flags, 255, "20"},
        {gbk("①"), flags, 255, "1"},
        {gbk("㈩"), flags, 255, "10"},
        {"\xA2\xAB", flags, 255, ""},
        {"\xA2\xFE", flags, 255, ""},
    });
  }
  // Below the numbered block the code is a character without a reading.
  expectCases({{"\xA2\xA0", 2, 255, "?"}, {"\xA2\xA0", 1, 255, ""}});
}

TEST(PinyinConversion, GreekLetters) {
  for (int flags : {0, 1, 2, 4}) {
    SCOPED_TRACE(flags);
    expectCases({
        {gbk("Ω"), flags, 255, "O"},
        {gbk("ω"), flags, 255, "O"},
        {gbk("Φ"), flags, 255, "PH"},
        {gbk("θ"), flags, 255, "TH"},
        {gbk("αΒψ"), flags, 255, "ABPS"},
    });
  }
  // These codes lie just outside the two runs of 24 letters, A1 to B8 and C1 to D8, and count as
  // characters without a reading.
  expectCases({
      {"\xA6\xB9", 2, 255, "?"},
      {"\xA6\xB9", 1, 255, ""},
      {"\xA6\xC0", 2, 255, "?"},
      {"\xA6\xD9", 6, 255, "?"},
  });
}

TEST(PinyinConversion, CharactersWithoutReading) {
  for (const char* text : {"、", "　", "あ", "ア", "Д", "佛", "〇"}) {
    SCOPED_TRACE(text);
    // Flag 4 does not keep these double-byte symbols, though it keeps the full-width comma.
    expectCases({{gbk(text), 2, 255, "?"}, {gbk(text), 1, 255, ""}, {gbk(text), 4, 255, ""}});
  }
  // Bytes 0xFF lie outside the table.
  expectCases({{"\xFF\x40", 2, 255, "?"}, {"\xB1\xFF", 2, 255, "?"}, {"\xFF\xFF", 0, 255, ""}});
}

TEST(PinyinConversion, LengthAndNegativeFlags) {
  // Negative flags must be rejected as a number, not bit by bit: -8 has its low three bits clear
  // and would otherwise act like 0 and give BJ.
  expectCases({
      {gbk("北京"), 1, 3, "BEI"},
      {gbk("北京"), 1, 7, "BEIJING"},
      {gbk("北京"), 1, 0, ""},
      {gbk("北京"), 1, -1, ""},
      {gbk("北京"), -1, 255, ""},
      {gbk("北京"), -8, 255, ""},
      {"abc", -1, 255, ""},
  });
  const std::string longText = gbk(std::string(100, 'a').insert(0, "庄").c_str());
  // ZHUANG gives 6 bytes and the letters 100, so the limit of 255 does not cut.
  EXPECT_EQ(getPinyin(longText, 1, 255).size(), 106u);
  EXPECT_EQ(getPinyin(longText, 1, 4), "ZHUA");  // the cut may fall inside a syllable
}

}  // namespace
}  // namespace corvaly
