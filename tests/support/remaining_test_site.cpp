// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/remaining_test_site.h"

#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace corvaly::test {

namespace {

// The query ends in an empty page=, to which a page number can be added. Sent as it stands, it
// asks for page 1.
std::string pageLink(const std::string& route) { return "/" + route + ".html?date=2011-01-20&checi=&page="; }

}  // namespace

std::string httpDate(const QDateTime& moment) {
  return QLocale::c()
      .toString(moment.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
      .toStdString();
}

RemainingTestSite::RemainingTestSite(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
  for (const auto& [name, route] : routes_)
    if (route.holdFirstPage) gate_.close(name);
  site_.server().Get(R"(/([\w-]+)\.html)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    {
      std::lock_guard<std::mutex> lock(mutex_);
      targets_.push_back(req.target);
    }
    const auto found = routes_.find(name);
    if (found == routes_.end()) {
      res.status = 404;
      return;
    }
    const Route& route = found->second;
    if (!route.date.empty()) res.set_header("Date", route.date);
    const int page = std::max(1, std::atoi(req.get_param_value("page").c_str()));
    if (page == 1) gate_.pass(name);
    if (page > 1 && route.slowMs) std::this_thread::sleep_for(std::chrono::milliseconds(route.slowMs));
    if (page == route.failPage) {
      res.status = route.failStatus;
    } else {
      res.set_content(demo::remainingResultPage(name, route.pages.at(static_cast<size_t>(page - 1)), page,
                                                static_cast<int>(route.pages.size()), pageLink(name)),
                      "text/html; charset=gb2312");
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ++served_[name];
  });
  site_.start();
}

// Runs before the members are destroyed, so a handler still waiting at its gate is let go before
// site_ is torn down.
RemainingTestSite::~RemainingTestSite() { gate_.openAll(); }

std::string RemainingTestSite::address(const std::string& route) const { return site_.url(pageLink(route)); }

// operator[] adds a zero entry for a route not served yet, hence no const here.
int RemainingTestSite::served(const std::string& route) {
  std::lock_guard<std::mutex> lock(mutex_);
  return served_[route];
}

// Requests may arrive in any order from parallel clients; sorting a copy gives tests a fixed order
// to compare.
std::vector<std::string> RemainingTestSite::targets() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> sorted = targets_;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

}  // namespace corvaly::test
