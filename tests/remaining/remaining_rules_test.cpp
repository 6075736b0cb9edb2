#include <gtest/gtest.h>

#include "core/gbk.h"
#include "remaining/remaining_filter.h"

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
      // G trains go with 动车, numbers of digits with 普快, under every filter
      // that has those letters, the initial one included.
      {"G7", std::string(kInitialClassFilter), true},
      {"G7", all, true},
      {"G7", "D", true},
      {"G7", "CZTKPL", false},
      {"G7", "G", false},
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
  EXPECT_EQ(filterAfterClassBox(kInitialClassFilter, 'D', false), "C,,Z,T,K,P,L");
  EXPECT_EQ(filterAfterClassBox("DCDZD", 'D', false), "CZ");
  EXPECT_EQ(filterAfterClassBox("C,,Z,T,K,P,L", 'D', true), "C,,Z,T,K,P,LD");
  EXPECT_EQ(filterAfterClassBox("CD", 'D', true), "CDD");  // appended even when already there
  EXPECT_EQ(filterAfterAllBox(false), "");
  EXPECT_EQ(filterAfterAllBox(true), "CDZTKPL");

  // All unchecked, then one class box checked: only that class shows.
  const std::string onlyTk = filterAfterClassBox(filterAfterAllBox(false), 'T', true);
  EXPECT_TRUE(passesClassFilter(train("T1"), onlyTk));
  EXPECT_FALSE(passesClassFilter(train("K1"), onlyTk));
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
  EXPECT_EQ(resultGridRowCount(5), 23);
  EXPECT_EQ(resultGridRowCount(0), 18);
}

}  // namespace
}  // namespace corvaly
