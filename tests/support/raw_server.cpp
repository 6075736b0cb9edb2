// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/raw_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace corvaly::test {

namespace {

constexpr int kSliceMs = 20;  // how often a wait looks at the stop flag

// Listens on a loopback port the kernel chooses, since the zeroed address asks for port 0, and
// stores its number in port. Throws when any step fails, so callers always get a usable
// descriptor.
int loopbackSocket(int backlog, int& port) {
  // Kept from the programs a test starts: one holding it would keep it listening.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
    throw std::runtime_error("raw server: no socket");
  port = ntohs(addr.sin_port);
  return fd;
}

bool readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// The request's line and headers, up to the blank line.
std::string readRequest(int fd, const std::atomic<bool>& stopping) {
  std::string request;
  char buffer[1024];
  // A client that leaves early, or a stop, ends the wait with whatever has come so far. Body bytes
  // that arrive along with the headers are kept in the result.
  while (request.find("\r\n\r\n") == std::string::npos && !stopping) {
    if (!readable(fd, kSliceMs)) continue;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  return request;
}

}  // namespace

bool RawPeer::send(std::string_view bytes) {
  // One send may take only part of the bytes, so the rest is offered again until none is left.
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// What the client still sends is read and dropped, as its close shows only behind that data; an
// error counts as closed too. Time is counted in whole slices: 50 ms makes up to three waits of
// 20. False means the time ran out or the server is stopping.
bool RawPeer::waitForClose(int ms) {
  char buffer[1024];
  for (int waited = 0; waited < ms && !stopping_; waited += kSliceMs) {
    if (!readable(fd_, kSliceMs)) continue;
    if (recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

RawServer::RawServer(Answer answer) : answer_(std::move(answer)) {
  listener_ = loopbackSocket(16, port_);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

RawServer::~RawServer() {
  stopping_ = true;
  // Only the acceptor adds to threads_, so once it has ended the list can be walked without the
  // lock.
  acceptor_.join();
  for (std::thread& t : threads_) t.join();
  close(listener_);
}

bool RawServer::allClosed() {
  for (int waited = 0; waited < 10000; waited += kSliceMs) {
    // Also true while no client has been accepted yet, so a test should call this after its
    // connection was made.
    if (finished_ == accepted_) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
  }
  return false;
}

void RawServer::acceptLoop() {
  while (!stopping_) {
    if (!readable(listener_, kSliceMs)) continue;
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    // Counted before its thread exists, so finished_ cannot catch up while this connection is
    // still to be served.
    ++accepted_;
    const std::lock_guard<std::mutex> lock(threadsLock_);
    // A thread for each connection, so that an answer held open for one client does not delay the
    // others.
    threads_.emplace_back([this, fd] { serve(fd); });
  }
}

void RawServer::serve(int fd) {
  RawPeer peer(fd, stopping_, readRequest(fd, stopping_));
  if (!stopping_) answer_(peer);
  close(fd);
  // Comes after the close, so that allClosed() counts a connection only once its descriptor is
  // gone.
  ++finished_;
}

RawServer::Answer RawServer::replyThenHold(std::string reply) {
  return [reply](RawPeer& peer) {
    // The minute is only an upper bound: the client's close or the server's stop ends the hold
    // sooner.
    if (peer.send(reply)) peer.waitForClose(60000);
  };
}

RawServer::Answer RawServer::replyThenClose(std::string reply) {
  return [reply](RawPeer& peer) { peer.send(reply); };
}

RawServer::Answer RawServer::trickle(std::string head, std::string piece, int intervalMs) {
  return [head, piece, intervalMs](RawPeer& peer) {
    if (!peer.send(head)) return;
    while (peer.send(piece))
      if (peer.waitForClose(intervalMs)) return;
  };
}

FullListenQueue::FullListenQueue() {
  // A backlog of 0 holds one finished connection; the kernel drops the
  // handshakes of any further one.
  listener_ = loopbackSocket(0, port_);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  for (int i = 0; i < 2; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Without this, connect would block on a handshake the full queue leaves unanswered.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the handshakes settle
}

FullListenQueue::~FullListenQueue() {
  for (int fd : fillers_) close(fd);
  close(listener_);
}

AnswerOnceThenRefuse::AnswerOnceThenRefuse(std::string reply) {
  listener_ = loopbackSocket(16, port_);
  thread_ = std::thread([this, reply = std::move(reply)] { answer(reply); });
}

AnswerOnceThenRefuse::~AnswerOnceThenRefuse() {
  stopping_ = true;
  // The thread sets listener_ to -1 once it has closed it, so the value is read only after the
  // join.
  thread_.join();
  if (listener_ >= 0) close(listener_);
}

void AnswerOnceThenRefuse::answer(const std::string& reply) {
  while (!readable(listener_, kSliceMs))
    if (stopping_) return;
  const int fd = accept(listener_, nullptr, nullptr);
  // Closed before the request is even read, so by the time the client has its reply a new
  // connection is refused.
  close(listener_);
  listener_ = -1;
  if (fd < 0) return;
  RawPeer peer(fd, stopping_, readRequest(fd, stopping_));
  peer.send(reply);
  close(fd);
}

}  // namespace corvaly::test
