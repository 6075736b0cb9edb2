// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cpp-httplib server on 127.0.0.1 and a free port, running on its own
// thread for the length of a test.

#include <httplib.h>

#include <string>
#include <thread>

namespace corvaly::test {

class LocalServer {
 public:
  LocalServer();
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Register handlers before start().
  httplib::Server& server() { return server_; }
  void start();

  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }  // "127.0.0.1:PORT"
  std::string url(const std::string& path) const { return "http://" + host() + path; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// "127.0.0.1:PORT" of a port that was free a moment ago and has nothing
// listening on it: every fetch from there fails at once.
std::string closedHost();

}  // namespace corvaly::test
