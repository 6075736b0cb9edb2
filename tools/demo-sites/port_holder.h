// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which process holds a TCP port of 127.0.0.1, as far as /proc tells: the
// sockets on that port in /proc/net/tcp and tcp6, then the process that has
// one of them open. Best effort: another user's processes may be hidden, and
// a socket that is bound but neither listening nor connected is not listed.

#include <optional>
#include <string>

namespace corvaly::demo {

struct PortHolder {
  int pid;
  std::string command;  // the program's file name, without its folder
};

std::optional<PortHolder> findPortHolder(int port);

}  // namespace corvaly::demo
