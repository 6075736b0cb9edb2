// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in remaining-ticket site with fixed result pages per route, served
// at /<route>.html?date=2011-01-20&checi=&page=N. It counts and records the
// requests; a route's first page can be held until the test releases it.

#include <QDateTime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "pages/remaining_site.h"
#include "support/gate.h"
#include "support/local_server.h"

namespace corvaly::test {

// A moment as a Date header writes it: "Wed, 06 Jan 2027 06:58:30 GMT".
std::string httpDate(const QDateTime& moment);

class RemainingTestSite {
 public:
  struct Route {
    std::vector<std::vector<demo::RemainingRow>> pages;  // page 1 first
    int failPage = 0;                                    // answered with failStatus
    bool holdFirstPage = false;                          // page 1 waits for release(route)
    int slowMs = 0;                                      // delay before each page after the first
    int failStatus = 500;
    std::string date;  // the answers' Date header; none when empty
  };

  explicit RemainingTestSite(std::map<std::string, Route> routes);
  ~RemainingTestSite();

  std::string host() const { return site_.host(); }
  // The first page's address, as buildRemainingUrl ends it.
  std::string address(const std::string& route) const;
  int served(const std::string& route);
  std::vector<std::string> targets();  // every request target, sorted
  void release(const std::string& route) { gate_.open(route); }

 private:
  const std::map<std::string, Route> routes_;
  Gate gate_;
  std::mutex mutex_;
  std::map<std::string, int> served_;
  std::vector<std::string> targets_;
  LocalServer site_;  // last: stopped before the rest goes
};

}  // namespace corvaly::test
