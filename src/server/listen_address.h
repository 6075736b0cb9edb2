// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the home server listens ("host:port", "[v6]:port"), and whether
// other machines can reach it: only then must a login guard it.

#include <optional>
#include <string>
#include <string_view>

namespace corvaly {

struct ListenAddress {
  std::string host;  // without brackets
  int port = 0;
};

// None for a text that is not host:port with a port from 1 to 65535.
std::optional<ListenAddress> readListenAddress(std::string_view text);

// 127.0.0.0/8, ::1 and "localhost": this machine only. Every other address,
// the "any" addresses 0.0.0.0 and :: among them, reaches the network.
bool isLoopbackOnly(const ListenAddress& address);

}  // namespace corvaly
