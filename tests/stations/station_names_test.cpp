// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/station_names.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/gbk.h"
#include "stations/pinyin.h"
#include "stations/station_match.h"

namespace corvaly {
namespace {

// Checks the station name table, one slot of GBK names for each letter A to Z, against fixed
// expectations: how many names a slot holds, which names open some of the slots, and whether a
// name's pinyin starts with its slot's letter. The tests read a slot through namesOf, which copies
// the views from slotNames into strings that can be compared and kept. Names stay GBK until they
// meet a literal of this file, and are turned into UTF-8 there.
std::vector<std::string> namesOf(char letter) {
  const std::vector<std::string_view> names = slotNames(letter);
  return {names.begin(), names.end()};
}

TEST(StationNames, CountsPerLetter) {
  const std::map<char, std::size_t> expected = {
      {'A', 46},  {'B', 100}, {'C', 100}, {'D', 100}, {'E', 19},  {'F', 69},  {'G', 100},
      {'H', 100}, {'I', 0},   {'J', 100}, {'K', 45},  {'L', 100}, {'M', 100}, {'N', 82},
      {'O', 1},   {'P', 70},  {'Q', 98},  {'R', 19},  {'S', 100}, {'T', 100}, {'U', 0},
      {'V', 0},   {'W', 100}, {'X', 100}, {'Y', 100}, {'Z', 100}};
  std::set<std::string> all;
  std::size_t total = 0;
  for (const auto& [letter, count] : expected) {
    SCOPED_TRACE(letter);
    const std::string_view slot = stationNames[letter - 'A'];
    // An empty slot has to leave the loop here, since front() and back() on an empty view are
    // undefined.
    if (count == 0) {
      EXPECT_TRUE(slot.empty());
      continue;
    }
    EXPECT_NE(slot.front(), ' ');
    EXPECT_NE(slot.back(), ' ');
    const std::vector<std::string> names = namesOf(letter);
    EXPECT_EQ(names.size(), count);
    for (const std::string& name : names) {
      EXPECT_FALSE(name.empty());
      // Every name is whole GBK text that converts back unchanged.
      EXPECT_EQ(utf8ToGbk(gbkToUtf8(name)), name);
      all.insert(name);
    }
    total += names.size();
  }
  EXPECT_EQ(total, 1849u);
  // The set spans the whole table, so a name filed under two letters also makes it smaller than
  // the total.
  EXPECT_EQ(all.size(), 1849u) << "a name occurs twice";
}

TEST(StationNames, TellingRows) {
  const std::map<char, std::vector<const char*>> firstNames = {
      {'A', {"安康", "安庆西", "安顺", "安阳", "鞍山"}},
      {'B', {"北京", "北京北", "北京东", "北京南", "北京西", "本溪", "亳州", "宝鸡", "蚌埠", "北海"}},
      {'C', {"重庆", "重庆北", "重庆东", "重庆南", "重庆西", "成都", "成都南", "长春", "长春南", "长沙南"}},
      {'O', {"欧里"}},
      {'S', {"上海", "上海虹桥", "上海南", "上海西", "沈阳"}},
      {'X', {"西宁", "西安", "西安东", "西安南", "厦门", "厦门北"}},
  };
  for (const auto& [letter, expected] : firstNames) {
    const std::vector<std::string> names = namesOf(letter);
    // Stops the test before names[i] can run past the end of a short slot.
    ASSERT_GE(names.size(), expected.size()) << letter;
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(gbkToUtf8(names[i]), expected[i]) << letter << i;
  }
  EXPECT_EQ(namesOf('O').size(), 1u);
}

// A name stands under the first letter of its pinyin, except the few whose
// usual reading the single-reading conversion does not give.
TEST(StationNames, FiledUnderTheirPinyinLetterButKnownExceptions) {
  const std::set<std::string> exceptions = {"重庆",   "重庆北", "重庆东", "重庆南", "重庆西", "长春",
                                            "长春南", "长沙",   "长沙南", "长治",   "长城",   "长冲",
                                            "佛山",   "佛岭",   "宿州",   "宿松",   "厦门",   "厦门北",
                                            "朝阳",   "朝阳川", "朝阳村", "朝阳地", "朝阳镇"};
  std::set<std::string> misfiled;
  // An empty pinyin has no first letter and so counts as misfiled. 重庆 stands under C but converts
  // to another letter, so it lands in the set.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (const std::string& name : namesOf(letter))
      if (getPinyin(name, 1, 255).substr(0, 1) != std::string(1, letter)) misfiled.insert(gbkToUtf8(name));
  // Equality works both ways: a newly misfiled name fails, and so does a listed exception that
  // converts to its own letter.
  EXPECT_EQ(misfiled, exceptions);
}

}  // namespace
}  // namespace corvaly
