#include <gtest/gtest.h>

#include "core/gbk.h"
#include "remaining/remaining_filter.h"
#include "remaining/remaining_input.h"
#include "remaining/remaining_source.h"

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
  const std::string all(kAllYpClasses);
  const Case cases[] = {
      {"K123", std::string(kInitialYpClassFilter), true},
      {"D5", "CZTKPL", false},
      // G trains go with 动车, numbers of digits with 普快, under every filter
      // that has those letters, the initial one included.
      {"G7", std::string(kInitialYpClassFilter), true},
      {"G7", all, true},
      {"G7", "D", true},
      {"G7", "CZTKPL", false},
      {"G7", "G", false},
      {"1461", std::string(kInitialYpClassFilter), true},
      {"1461", all, true},
      {"1461", "P", true},
      {"0", "P", true},
      {"1461", "CDZTKL", false},
      {"1461", "1", false},
      {"P8", "P", true},
      {utf8ToGbk("临1"), all, false},
      {",1", "C,D", true},  // only the initial filter's commas would let it through
      {"", std::string(kInitialYpClassFilter), false},
      {"", "", false},
      {"k123", "K", false},
      {"g7", all, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isShownYp(train(c.trainNo), c.filter), c.shown) << c.trainNo << " / " << c.filter;
}

TEST(RemainingFilter, BoxEdits) {
  EXPECT_EQ(ypFilterAfterClassBox(kInitialYpClassFilter, 'D', false), "C,,Z,T,K,P,L");
  EXPECT_EQ(ypFilterAfterClassBox("DCDZD", 'D', false), "CZ");
  EXPECT_EQ(ypFilterAfterClassBox("C,,Z,T,K,P,L", 'D', true), "C,,Z,T,K,P,LD");
  EXPECT_EQ(ypFilterAfterClassBox("CD", 'D', true), "CDD");  // appended even when already there
  EXPECT_EQ(ypFilterAfterAllBox(false), "");
  EXPECT_EQ(ypFilterAfterAllBox(true), "CDZTKPL");

  // All unchecked, then one class box checked: only that class shows.
  const std::string onlyTk = ypFilterAfterClassBox(ypFilterAfterAllBox(false), 'T', true);
  EXPECT_TRUE(isShownYp(train("T1"), onlyTk));
  EXPECT_FALSE(isShownYp(train("K1"), onlyTk));
}

TEST(RemainingFilter, CollectsShownRowsInListOrderAndCountsGridRows) {
  RemainingQueryState state(std::make_shared<SharedState>());
  for (const char* n : {"K1", "G2", "D3", "", "T4", "K5"}) state.ypList.push_back(train(n));
  std::vector<std::string> shown;
  for (const RemainingTicketRow& r : collectShownYp(state, "KT")) shown.push_back(r.trainNo);
  EXPECT_EQ(shown, (std::vector<std::string>{"K1", "T4", "K5"}));
  shown.clear();
  for (const RemainingTicketRow& r : collectShownYp(state, kAllYpClasses)) shown.push_back(r.trainNo);
  EXPECT_EQ(shown, (std::vector<std::string>{"K1", "G2", "D3", "T4", "K5"}));
  EXPECT_EQ(ypGridRowCount(5), 23);
  EXPECT_EQ(ypGridRowCount(0), 18);
}

Clock at(const char* moment) {
  return Clock(QDateTime::fromString(QString::fromLatin1(moment), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

TEST(RemainingInput, StationsFirstThenTheDay) {
  const Clock clock = at("2011-01-20 12:00:00");
  auto hint = checkYpInput("", "", "2011-01-19", clock);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->field, RemainingInputField::StartStation);
  EXPECT_EQ(hint->text, utf8ToGbk("请输入出发站,或者输入车次！！"));
  EXPECT_EQ(hint->picture, 3);
  EXPECT_FALSE(hint->dateCallout);

  hint = checkYpInput(" ", "", "2011-01-19", clock);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->field, RemainingInputField::ArriveStation);
  EXPECT_EQ(hint->text, utf8ToGbk("请输入到达站，或者车次！"));
  EXPECT_EQ(hint->picture, 3);

  hint = checkYpInput("a", "b", "2011-01-19", clock);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->field, RemainingInputField::StartTime);
  EXPECT_TRUE(hint->dateCallout);
  EXPECT_EQ(hint->text, utf8ToGbk("发车日期已过，莫非您想回到过去？"));
  EXPECT_EQ(hint->picture, 2);

  EXPECT_THROW(checkYpInput("a", "b", "2011-1-20", clock), RemainingDateError);
  // An empty station is reported before an unreadable date is read.
  EXPECT_TRUE(checkYpInput("", "b", "junk", clock));
}

TEST(RemainingInput, TodayPassesAroundTheClock) {
  struct Case {
    const char* now;
    const char* date;
    bool refused;
  };
  const Case cases[] = {
      {"2011-01-20 00:00:00", "2011-01-20", false}, {"2011-01-20 23:59:59", "2011-01-20", false},
      {"2011-01-20 00:00:00", "2011-01-19", true},  {"2011-01-20 23:59:59", "2011-01-21", false},
      {"2011-01-01 00:00:00", "2010-12-31", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checkYpInput("a", "b", c.date, at(c.now)).has_value(), c.refused) << c.now << " " << c.date;
}

}  // namespace
}  // namespace corvaly
