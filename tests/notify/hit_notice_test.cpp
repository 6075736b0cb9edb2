// SPDX-License-Identifier: GPL-3.0-or-later
// The notice of a watch's hits on this desktop: a few lines however many
// hits come, one notice per watch, the watch's name first.

#include <gtest/gtest.h>

#include "notify/alert_message.h"

using namespace corvaly;

namespace {

QStringList lines(int count) {
  QStringList all;
  for (int i = 1; i <= count; ++i) all << QStringLiteral("12-24 G%1 二等座 有").arg(i);
  return all;
}

}  // namespace

TEST(HitNotice, KeepsAFewLinesAndCountsTheRest) {
  struct Case {
    int hits;
    int shownLines;
    bool cut;
    QString last;
  };
  for (const Case& c : {Case{0, 0, false, {}}, Case{1, 1, false, QStringLiteral("12-24 G1 二等座 有")},
                        Case{kNoticeLines, kNoticeLines, false, QStringLiteral("12-24 G5 二等座 有")},
                        Case{kNoticeLines + 1, kNoticeLines + 1, true, QStringLiteral("另有 1 条")},
                        Case{359, kNoticeLines + 1, true, QStringLiteral("另有 354 条")}}) {
    const HitNotice notice = hitNotice(QStringLiteral("回家"), lines(c.hits));
    const QStringList shown = notice.text.isEmpty() ? QStringList() : notice.text.split(QLatin1Char('\n'));
    EXPECT_EQ(shown.size(), c.shownLines) << c.hits;
    EXPECT_EQ(notice.cut, c.cut) << c.hits;
    if (!shown.isEmpty()) {
      EXPECT_EQ(shown.last(), c.last) << c.hits;
    }
  }
}

// Every day of a watch shares its one notice; the name leads the title, so a
// title cut short still says which watch it is.
TEST(HitNotice, OneNoticePerWatchWithItsNameFirst) {
  const HitNotice a = hitNotice(QStringLiteral("回家"), lines(1));
  EXPECT_EQ(a.key, hitNotice(QStringLiteral("回家"), lines(3)).key);
  EXPECT_NE(a.key, hitNotice(QStringLiteral("回家 2"), lines(1)).key);
  EXPECT_TRUE(a.title.startsWith(QStringLiteral("回家")));
  EXPECT_TRUE(isHitNoticeKey(a.key));
  EXPECT_FALSE(isHitNoticeKey(QStringLiteral("resale")));
}
