// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A demo site on 127.0.0.1 and a free port, on a thread of its own for the
// length of a benchmark, counting the requests it answers.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "pages/demo_sites.h"

namespace corvaly::bench {

struct DemoSiteServer {
  httplib::Server server;
  std::thread thread;
  std::string host;
  std::atomic<int> requests{0};

  DemoSiteServer(void (*registerSite)(httplib::Server&, const demo::DemoOptions&),
                 const demo::DemoOptions& options) {
    registerSite(server, options);
    server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests; });
    host = "127.0.0.1:" + std::to_string(server.bind_to_any_port("127.0.0.1"));
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~DemoSiteServer() {
    server.stop();
    thread.join();
  }
};

}  // namespace corvaly::bench
