// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>

#include "core/gbk.h"
#include "remaining/remaining_filter.h"
#include "watch/seat_watch_rules.h"

namespace corvaly {
namespace {

RemainingTicketRow train(const std::string& number) {
  RemainingTicketRow record;
  record.trainNo = number;
  return record;
}

TEST(RemainingFilter, ClassLetterOfTheTrainNumber) {
  struct Case {
    std::string trainNo, filter;
    bool shown;
  };
  const std::string all(kAllTrainClasses);
  const Case cases[] = {
      {"K123", std::string(kInitialClassFilter), true},
      {"D5", "CZTKPL", false},
      // G trains have 高铁 of their own, which takes in the C trains too;
      // numbers of digits go with 普快, under every filter that has those
      // letters, the initial one included.
      {"G7", std::string(kInitialClassFilter), true},
      {"G7", all, true},
      {"G7", "G", true},
      {"G7", "D", false},
      {"G7", "CDZTKPL", false},
      {"C2001", "G", true},
      {"C2001", "C", true},
      {"C2001", "DZTKPL", false},
      {"D5", "G", false},
      {"1461", std::string(kInitialClassFilter), true},
      {"1461", all, true},
      {"1461", "P", true},
      {"0", "P", true},
      {"1461", "CDZTKL", false},
      {"1461", "1", false},
      {"P8", "P", true},
      {utf8ToGbk("临1"), all, false},
      {",1", "C,D", true},  // only the initial filter's commas would let it through
      {"", std::string(kInitialClassFilter), false},
      {"", "", false},
      {"k123", "K", false},
      {"g7", all, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(passesClassFilter(train(c.trainNo), c.filter), c.shown) << c.trainNo << " / " << c.filter;
}

TEST(RemainingFilter, BoxEdits) {
  EXPECT_EQ(filterAfterClassBox(kInitialClassFilter, 'D', false), "C,G,,Z,T,K,P,L");
  EXPECT_EQ(filterAfterClassBox("DCDZD", 'D', false), "CZ");
  EXPECT_EQ(filterAfterClassBox("C,,Z,T,K,P,L", 'D', true), "C,,Z,T,K,P,LD");
  EXPECT_EQ(filterAfterClassBox("CD", 'D', true), "CDD");  // appended even when already there
  EXPECT_EQ(filterAfterAllBox(false), "");
  EXPECT_EQ(filterAfterAllBox(true), "CGDZTKPL");

  // All unchecked, then one class box checked: only that class shows.
  const std::string onlyTk = filterAfterClassBox(filterAfterAllBox(false), 'T', true);
  EXPECT_TRUE(passesClassFilter(train("T1"), onlyTk));
  EXPECT_FALSE(passesClassFilter(train("K1"), onlyTk));
}

// What --classes accepts: class letters and the initial filter's commas.
TEST(RemainingFilter, KnownClassFilters) {
  const struct {
    const char* filter;
    bool known;
  } cases[] = {
      {"", true},     {"CGDZTKPL", true}, {"C,G,D,Z,T,K,P,L", true}, {"GG", true}, {"X", false}, {"d", false},
      {"D Z", false}, {"1", false},       {"DZ\xB8\xDF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isKnownClassFilter(c.filter), c.known) << c.filter;
  EXPECT_TRUE(isKnownClassFilter(kInitialClassFilter));
}

TEST(RemainingFilter, CollectsShownRowsInListOrderAndCountsGridRows) {
  RemainingQueryState state(std::make_shared<SharedState>());
  for (const char* n : {"K1", "G2", "D3", "", "T4", "K5"}) state.rows.push_back(train(n));
  std::vector<std::string> shown;
  for (const RemainingTicketRow& r : collectShownRows(state, "KT")) shown.push_back(r.trainNo);
  EXPECT_EQ(shown, (std::vector<std::string>{"K1", "T4", "K5"}));
  shown.clear();
  for (const RemainingTicketRow& r : collectShownRows(state, kAllTrainClasses)) shown.push_back(r.trainNo);
  EXPECT_EQ(shown, (std::vector<std::string>{"K1", "G2", "D3", "T4", "K5"}));
  // A train number: that train alone, not those whose numbers begin with it.
  state.rows.push_back(train("K15"));
  shown.clear();
  for (const RemainingTicketRow& r : collectShownRows(state, kAllTrainClasses, " k1 ")) shown.push_back(r.trainNo);
  EXPECT_EQ(shown, (std::vector<std::string>{"K1"}));
  // With seats asked for: 有 in any class, or a count that reaches them.
  const std::pair<const char*, std::array<const char*, 5>> seated[] = {{"K6", {"有", "--", "--", "--", "--"}},
                                                                       {"K7", {"无", "--", "无", "--", "无"}},
                                                                       {"K8", {"--", "--", "--", "--", "2"}},
                                                                       {"K9", {"0", "--", "--", "--", ""}}};
  for (const auto& [number, cells] : seated) {
    RemainingTicketRow row = train(number);
    for (int c = 0; c < kSeatClassCount; ++c) row.*kSeatClasses[c].member = utf8ToGbk(cells[c]);
    state.rows.push_back(row);
  }
  for (const auto& [least, expected] : std::vector<std::pair<int, std::vector<std::string>>>{
           {1, {"K6", "K8"}}, {2, {"K6", "K8"}}, {3, {"K6"}}}) {
    shown.clear();
    for (const RemainingTicketRow& r : collectShownRows(state, "K", "", least)) shown.push_back(r.trainNo);
    EXPECT_EQ(shown, expected) << least;
  }
  EXPECT_EQ(resultGridRowCount(5), 23);
  EXPECT_EQ(resultGridRowCount(0), 18);
}

}  // namespace
}  // namespace corvaly
