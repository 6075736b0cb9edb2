// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Result pages of the stand-in remaining-ticket site, also built by the tests
// with rows of their own.

#include <array>
#include <string>
#include <vector>

namespace corvaly::demo {

// One train as the site lists it; UTF-8 texts.
struct RemainingRow {
  std::string departTime, arriveTime;  // "08:30"
  std::string fromStation, toStation;
  std::string trainNo, trainType;      // "K123", "空调快速"
  std::string routeFrom, routeTo;      // where the train starts and ends
  std::string routeLink;               // "bj-sh": names the route's page
  std::string distance, duration;      // "1463公里", "10小时10分"
  std::array<std::string, 5> seats;    // hard seat, soft seat, hard sleeper, soft sleeper, standing
};

inline constexpr int kRemainingRowsPerPage = 25;

// One result page (GBK) listing `rows`, page `page` of `pageCount`. The pager
// follows the rows when there is more than one page; its links are
// `pageLink` followed by the page number.
std::string remainingResultPage(const std::string& title, const std::vector<RemainingRow>& rows, int page,
                                int pageCount, const std::string& pageLink);

// The site's answer to /FROM-TO.html?date=…&checi=…&page=N: FROM and TO are
// station pinyin, the other values as the request carries them (bytes).
// Unknown stations or an unreadable date give the page without rows. Seat
// counts depend on the train, the day and `churn`: each churn step deals
// them anew, as if tickets were sold and returned.
std::string remainingSitePage(const std::string& fromPinyin, const std::string& toPinyin, const std::string& date,
                              const std::string& checi, const std::string& pageText, int churn = 0);

}  // namespace corvaly::demo
