// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stand-in sites. Each site registers its handlers on a server of its own;
// the tests register the same handlers on their local servers.

#include <httplib.h>

#include <string>

namespace corvaly::demo {

struct DemoOptions {
  int latencyMs = 0;  // each answer waits this long, so parallel fetching shows
  std::string host;   // "127.0.0.1:PORT" as the program addresses this site
  bool announceUpdate = false;  // the update server offers a newer release, not the running one
  int seatChurnSeconds = 0;     // the remaining tickets change this often; 0: never
};

void registerTimetableSite(httplib::Server& server, const DemoOptions& options);  // timetable_site.cpp
void registerRemainingSite(httplib::Server& server, const DemoOptions& options);  // remaining_site.cpp
void registerHomeSite(httplib::Server& server, const DemoOptions& options);       // home_site.cpp
// The three transfer boards: resale_sites.cpp.
void registerResale58Site(httplib::Server& server, const DemoOptions& options);
void registerHuocheSite(httplib::Server& server, const DemoOptions& options);
void registerHuochepiaoSite(httplib::Server& server, const DemoOptions& options);
void registerUpdateSite(httplib::Server& server, const DemoOptions& options);     // update_site.cpp

}  // namespace corvaly::demo
