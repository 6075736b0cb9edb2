// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/field_rules.h"

#include <gtest/gtest.h>

#include "core/gbk.h"

namespace corvaly {
namespace {

// One row of the table below: the raw field bytes, the shape and character limit they are checked
// against, and the expected verdict. The loop hands checkField a copy of the field and compares
// both the returned verdict and what the call left in the copy, because an admitted field is also
// trimmed in place.
struct FieldCase {
  const char* what;
  FieldShape shape;
  // Counted in characters, not bytes: twelve Chinese characters take 24 bytes in GBK and still
  // pass a limit of 12, while a thirteenth is refused.
  int maxChars;
  std::string field;  // GBK
  bool plausible;
  // Empty stands for "the field comes back unchanged". A row whose field should trim down to
  // nothing cannot be written this way, since the loop would then expect the untrimmed bytes.
  std::string trimmed = {};  // GBK, when plausible and not the field itself
};

// Lets the cases be written in UTF-8. Broken bytes such as "\xB1" are appended after the call,
// because they stand for raw GBK and would not be valid UTF-8 input.
std::string g(const char* utf8) { return utf8ToGbk(utf8); }

TEST(FieldChecks, WhatEachShapeAdmits) {
  using enum FieldShape;
  // Strings holding control or zero bytes are split and given an explicit length. Unsplit, "\x01"
  // followed by "1" would read as the single escape \x011, and without the length of 3 the string
  // would end at its zero byte.
  const FieldCase cases[] = {
      {"a station", Text, 12, g("上海虹桥"), true},
      {"blanks trimmed", Text, 12, " \t" + g("北京南") + "\r\n", true, g("北京南")},
      {"ideographic blanks trimmed", Text, 12, g("　北京　"), true, g("北京")},
      {"a blank inside kept", Text, 12, g("北京南 - 上海"), true},
      {"empty", Text, 12, "", true},
      {"a line break inside", Text, 12, g("北京\n南"), false},
      {"a tab inside", Text, 12, g("北京\t南"), false},
      {"a control byte inside", Text, 12,
       std::string("G\x01"
                   "1",
                   3),
       false},
      {"a control byte at an end, trimmed", Text, 12, std::string("G1\x01", 3), true, "G1"},
      {"a zero byte", Text, 12,
       std::string("G\0"
                   "1",
                   3),
       false},
      {"DEL", Text, 12, "G1\x7F", false},
      {"a lone lead byte", Text, 12, g("北京") + "\xB1", false},
      {"a lead byte before a blank", Text, 12, "\xB1 " + g("京"), false},
      {"a byte GBK never uses", Text, 12, "\xFF" + g("京"), false},
      {"markup", Text, 12, g("北京</a>"), false},
      {"twelve characters", Text, 12, g("一二三四五六七八九十一二"), true},
      {"thirteen characters", Text, 12, g("一二三四五六七八九十一二三"), false},

      {"a train", TrainNumber, 6, "G101", true},
      {"digits only", TrainNumber, 6, "1461", true},
      {"five digits", TrainNumber, 6, "K12345", true},
      {"trimmed train", TrainNumber, 6, "  T8\r", true, "T8"},
      {"one character", TrainNumber, 6, "7", false},
      {"letters only", TrainNumber, 6, "GGG", false},
      {"too long", TrainNumber, 6, "G123456", false},
      {"a dash", TrainNumber, 6, "G-1", false},
      {"full-width letter", TrainNumber, 6, g("Ｇ1"), false},
      {"empty train", TrainNumber, 6, "", false},

      {"a date", Date, 10, "2026-12-24", true},
      {"one-digit month and day", Date, 10, "2026-1-5", true},
      {"no date", Date, 10, "", true},
      {"two-digit year", Date, 10, "26-12-24", false},
      {"three-digit day", Date, 10, "2026-12-245", false},
      {"slashes", Date, 10, "2026/12/24", false},
      {"a letter", Date, 10, "2026-12-2x", false},
  };
  for (const FieldCase& c : cases) {
    std::string field = c.field;
    EXPECT_EQ(checkField(field, {c.shape, c.maxChars}), c.plausible) << c.what;
    // What a refused field holds after the call is left open; only admitted ones are compared.
    if (c.plausible) {
      EXPECT_EQ(field, c.trimmed.empty() ? c.field : c.trimmed) << c.what;
    }
  }
}

TEST(FieldChecks, AnAddressMustNameOneOfTheSitesHosts) {
  const std::string_view hosts[] = {"board.test", "links.test:81"};
  const struct {
    const char* address;
    bool plausible;
  } cases[] = {
      {"http://board.test/piao/sell/a.html", true},
      {"HTTPS://BOARD.TEST/a", true},
      {"http://links.test:81/x?y=1#z", true},
      {"http://board.test", true},
      {"http://board.test?x", true},
      {"http://board.test.evil.test/a", false},
      {"http://board.test@evil.test/a", false},
      {"http://evil.test/board.test/", false},
      {"http://board.test:82/a", false},
      // Another city's subdomain of a board is the board; another port is not.
      {"http://bj.board.test/piao/1.html", true},
      {"http://SH.Board.Test/a", true},
      {"http://a.b.links.test:81/x", true},
      {"http://bj.links.test/x", false},
      {"http://bj.board.test:82/a", false},
      {"http://bj.board.test@evil.test/a", false},
      {"http://notboard.test/a", false},
      {"http://links.test/a", false},  // the port is part of the host
      {"//board.test/a", false},
      {"ftp://board.test/a", false},
      {"javascript:alert(1)", false},
      {"http://board.test/a b", false},
      {"http://board.test/a\"onclick", false},
      {"http://board.test\\@evil.test/", false},
      {"http://board.test/<b>", false},
      {"http://board.test/%E5%8C%97?a=1&b=(2)", true},
      {"http://board.test/\xB1\xB1", false},  // raw GBK, not an address character
      {"http://board.test/a\x01"
       "b",
       false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string field = c.address;
    EXPECT_EQ(checkField(field, {FieldShape::Address, 300}, hosts), c.plausible) << c.address;
  }
  // The same address passes when the hosts are given; with the list left out, no host can match.
  std::string noHosts = "http://board.test/a";
  EXPECT_FALSE(checkField(noHosts, {FieldShape::Address, 300}));
  // The prefix has 18 characters, so the address has 318 against a limit of 300, although its host
  // is a listed one.
  std::string long_ = "http://board.test/" + std::string(300, 'a');
  EXPECT_FALSE(checkField(long_, {FieldShape::Address, 300}, hosts));
}

// An IP address has no subdomains: only the very address, and its port, pass.
TEST(FieldChecks, AnIpAddressMustMatchExactly) {
  const std::string_view hosts[] = {"127.0.0.1:8080", "10.0.0.1"};
  const struct {
    const char* address;
    bool plausible;
  } cases[] = {
      {"http://127.0.0.1:8080/a", true}, {"http://10.0.0.1/a", true},   {"http://1.127.0.0.1:8080/a", false},
      {"http://127.0.0.2:8080/a", false}, {"http://0.0.1:8080/a", false}, {"http://10.0.0.1:80/a", false},
  };
  for (const auto& c : cases) {
    std::string field = c.address;
    EXPECT_EQ(checkField(field, {FieldShape::Address, 300}, hosts), c.plausible) << c.address;
  }
}

}  // namespace
}  // namespace corvaly
