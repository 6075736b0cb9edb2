// SPDX-License-Identifier: GPL-3.0-or-later
// Naming what holds a port: the test itself holds one and must be named, by
// every kind of socket that keeps the demo sites off 127.0.0.1.

#include "port_holder.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace corvaly::demo {
namespace {

// A listening socket on `address` (IPv4 or IPv6 text) at a free port; closed
// when it goes.
class HeldPort {
 public:
  explicit HeldPort(const char* address) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address, &v4->sin_addr) == 1) {
      v4->sin_family = AF_INET;
      length = sizeof *v4;
    } else if (inet_pton(AF_INET6, address, &v6->sin6_addr) == 1) {
      v6->sin6_family = AF_INET6;
      length = sizeof *v6;
    }
    socket_ = socket(storage.ss_family, SOCK_STREAM, 0);
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
        listen(socket_, 1) != 0)
      return;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&storage), &length);
    port_ = ntohs(storage.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
  }
  ~HeldPort() {
    if (socket_ >= 0) close(socket_);
  }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

std::string ownCommand() {
  std::ifstream cmdline("/proc/self/cmdline");
  std::string first;
  std::getline(cmdline, first, '\0');
  return first.substr(first.rfind('/') + 1);
}

TEST(PortHolder, NamesTheProcessHoldingThePort) {
  struct Case {
    const char* address;
    bool blocksLoopback;  // whether a listener on 127.0.0.1 at that port is kept out
  };
  const Case cases[] = {
      {"127.0.0.1", true},
      {"0.0.0.0", true},
      {"::", true},  // both kinds of address, unless the machine keeps IPv6 apart
      {"127.0.0.2", false},
  };
  for (const Case& c : cases) {
    const HeldPort held(c.address);
    ASSERT_NE(held.port(), 0) << c.address << ": " << std::strerror(errno);
    const auto holder = findPortHolder(held.port());
    if (!c.blocksLoopback) {
      EXPECT_FALSE(holder.has_value()) << c.address;
      continue;
    }
    ASSERT_TRUE(holder.has_value()) << c.address;
    EXPECT_EQ(holder->pid, getpid()) << c.address;
    EXPECT_EQ(holder->command, ownCommand()) << c.address;
  }
}

TEST(PortHolder, AFreedPortHasNoHolder) {
  int port = 0;
  {
    const HeldPort held("127.0.0.1");
    port = held.port();
  }
  ASSERT_NE(port, 0);
  EXPECT_FALSE(findPortHolder(port).has_value());
}

}  // namespace
}  // namespace corvaly::demo
