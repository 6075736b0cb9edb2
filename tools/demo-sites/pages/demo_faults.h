// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Misbehaviour on demand: a share of a demo site's requests is answered the
// way a flaky or hostile site answers, so that anyone can watch the program
// under faults. The kinds and their weights are listed in the README.

#include <httplib.h>

#include <cstdint>

namespace corvaly::demo {

struct DemoFaultOptions {
  double rate = 0;         // share of requests that misbehave, 0 to 1
  std::uint64_t seed = 0;  // the same seed draws the same faults in the same order
  int refuseStatus = 0;    // every request is answered with this status; 0: none
  int refuseSeconds = 0;   // for this long after the start; 0: as long as the site runs
};

// Installs the faults ahead of the server's own handlers; nothing with a rate
// of 0 and no refusal.
void addDemoFaults(httplib::Server& server, const DemoFaultOptions& options);

}  // namespace corvaly::demo
