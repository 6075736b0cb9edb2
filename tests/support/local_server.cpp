// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/local_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace corvaly::test {

// Runs an HTTP server on a background thread between start() and destruction, and separately finds
// a port that refuses connections. start() returns only once the server reports that it is
// running, so a test may send requests straight away.
LocalServer::LocalServer() = default;

void LocalServer::start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("no free port on 127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalServer::~LocalServer() {
  // stop() makes the listening call return, which lets the join finish. Without a start() there is
  // no thread to join.
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string closedHost() {
  // Bound only, never listening, then closed: connecting there is refused.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  // The port number outlives the socket, because getsockname has already copied it into address.
  if (probe >= 0) close(probe);
  if (!bound) throw std::runtime_error("no free port on 127.0.0.1");
  return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace corvaly::test
