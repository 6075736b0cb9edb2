// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/station_match.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/gbk.h"

namespace corvaly {
namespace {

std::vector<std::string> shownFor(const char* utf8Text) {
  const auto names = stationSuggestions(utf8ToGbk(utf8Text));
  EXPECT_TRUE(names.has_value()) << utf8Text << " hides the list";
  std::vector<std::string> utf8;
  for (const std::string& name : names.value_or(std::vector<std::string>{})) utf8.push_back(gbkToUtf8(name));
  return utf8;
}

bool offers(const char* utf8Text, const char* name) {
  const std::vector<std::string> names = shownFor(utf8Text);
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(StationMatch, FullPinyinInAnyCaseListsTheSlotBackwards) {
  const std::vector<std::string> beijing = {"北京", "北京西", "北京南", "北京东", "北京北"};
  for (const char* text : {"beijing", "BEIJING", "BeiJing", "bEIJINg"})
    EXPECT_EQ(shownFor(text), beijing) << text;
}

TEST(StationMatch, InitialsMatchAnywhere) {
  EXPECT_TRUE(offers("bj", "北京"));
  EXPECT_TRUE(offers("bj", "半截河"));
  EXPECT_TRUE(offers("bj", "北京西"));
  EXPECT_FALSE(offers("bj", "本溪"));
  // The full pinyin is searched too, also past its start: BINHAIBEI.
  EXPECT_TRUE(offers("bei", "滨海北"));
  EXPECT_TRUE(offers("shhq", "上海虹桥"));
  // A single letter offers the whole slot, last name first.
  EXPECT_EQ(shownFor("o"), std::vector<std::string>{"欧里"});
  const std::vector<std::string> a = shownFor("a");
  ASSERT_EQ(a.size(), 46u);
  EXPECT_EQ(a.back(), "安康");
}

// A name filed under its usual reading is offered only for letters that its
// conversion holds.
TEST(StationMatch, NamesReadOtherwiseAreFoundInsideTheirConversion) {
  const struct {
    const char* text;
    const char* name;
    bool offered;
  } cases[] = {
      {"c", "长春", true},  // ZHANGCHUN
      {"ch", "长春", true},   {"cc", "长春", false},
      {"chun", "长春", true}, {"c", "重庆", false},  // ZQ, ZHONGQING
      {"f", "佛山", false},                          // ?S, SHAN
      {"s", "宿州", false},                          // XZ, XIUZHOU
      {"x", "厦门", false},                          // SM, SHAMEN
      {"z", "朝阳", false},                          // CY, CHAOYANG
  };
  for (const auto& c : cases) EXPECT_EQ(offers(c.text, c.name), c.offered) << c.text << ' ' << c.name;
}

// The name whose full pinyin, then whose initials, are the text come first,
// so that Enter takes it; the rest keep the slot's backward order.
TEST(StationMatch, ExactPinyinComesFirst) {
  const struct {
    const char* text;
    std::vector<std::string> first;
  } cases[] = {
      {"beijing", {"北京", "北京西"}},
      {"shanghai", {"上海", "上海西"}},
      {"guangzhou", {"广州", "广州北"}},
      {"bj", {"北京", "宝鸡", "白涧"}},  // exact initials, larger station first
      {"sh", {"上海", "绥化"}},
      {"BJX", {"北京西"}},
      // Full pinyin before initials: XIAN is 西安 exactly, not only XA.
      {"xian", {"西安"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> names = shownFor(c.text);
    ASSERT_GE(names.size(), c.first.size()) << c.text;
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + c.first.size()), c.first) << c.text;
  }
  // Past the exact ones, today's order: the slot's last name first.
  const std::vector<std::string> bj = shownFor("bj");
  EXPECT_EQ(bj.back(), "北京北");
}

// Chinese characters offer the names of every slot that start with them,
// the name itself first.
TEST(StationMatch, ChineseCharactersOfferTheNamesStartingWithThem) {
  const struct {
    const char* text;
    std::vector<std::string> shown;
  } cases[] = {
      {"上海", {"上海", "上海虹桥", "上海南", "上海西"}},
      {"北京南", {"北京南"}},
      {"长春", {"长春", "长春南"}},  // filed under Z, found all the same
  };
  for (const auto& c : cases) EXPECT_EQ(shownFor(c.text), c.shown) << c.text;
  const std::vector<std::string> bei = shownFor("北");
  EXPECT_EQ(bei.front(), "北京");
  for (const std::string& name : bei) EXPECT_TRUE(name.starts_with("北")) << name;
}

TEST(StationMatch, KnownStationsAreTheTablesWholeNames) {
  const struct {
    const char* name;
    bool known;
  } cases[] = {
      {"北京", true},   {"上海虹桥", true},     {"长春", true},  // filed under Z
      {"安康", true},   {"火星站", false},      {"北京站", false}, {"京", false},
      {"北京 ", false}, {"北京 北京西", false}, {"", false},       {"beijing", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isKnownStation(utf8ToGbk(c.name)), c.known) << c.name;
}

TEST(StationMatch, EmptySlotsShowAnEmptyList) {
  for (const char* text : {"i", "u", "v", "U", "iu"}) {
    const auto names = stationSuggestions(utf8ToGbk(text));
    ASSERT_TRUE(names.has_value()) << text;
    EXPECT_TRUE(names->empty()) << text;
  }
  EXPECT_TRUE(shownFor("bqqq").empty());
}

TEST(StationMatch, TextThatCannotStartANameHidesTheList) {
  for (const char* text : {"", "1", "1bj", " bj", "Ａ", "，", "[", "`", "火星", "北京bj"})
    EXPECT_FALSE(stationSuggestions(utf8ToGbk(text)).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace corvaly
