// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made HTTP peers on 127.0.0.1 for what a well-behaved server never does.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace corvaly::test {

// One accepted connection, its request already read.
class RawPeer {
 public:
  RawPeer(int fd, const std::atomic<bool>& stopping, std::string request)
      : fd_(fd), stopping_(stopping), request_(std::move(request)) {}
  // The request's line and headers as they came.
  const std::string& request() const { return request_; }
  // False once the client has gone.
  bool send(std::string_view bytes);
  // Waits until the client closes the connection (true), or ms pass or the
  // server stops (false).
  bool waitForClose(int ms);

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
  std::string request_;
};

// Serves every connection on a thread of its own: reads the request, then
// lets `answer` talk; the connection is closed when it returns.
class RawServer {
 public:
  using Answer = std::function<void(RawPeer&)>;
  explicit RawServer(Answer answer);
  ~RawServer();  // wakes every waiting answer and joins
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path = "/") const { return "http://" + host() + path; }

  // Waits until every connection so far has been closed by the client, or
  // the answers ended it themselves; false if one is still held open.
  bool allClosed();
  int connections() const { return accepted_; }

  // Answers: `reply`, then the connection held until the client gives up.
  static Answer replyThenHold(std::string reply);
  // `reply`, then the connection closed.
  static Answer replyThenClose(std::string reply);
  // `head`, then `piece` every intervalMs until the client gives up.
  static Answer trickle(std::string head, std::string piece, int intervalMs);

 private:
  void acceptLoop();
  void serve(int fd);

  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> finished_{0};
  std::mutex threadsLock_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 whose listen queue is full: a client's connection is
// never accepted, nor even completed, so only a connect timeout ends it.
class FullListenQueue {
 public:
  FullListenQueue();
  ~FullListenQueue();
  FullListenQueue(const FullListenQueue&) = delete;
  FullListenQueue& operator=(const FullListenQueue&) = delete;
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// A port on 127.0.0.1 that answers its first connection with `reply` and
// refuses every later one: it stops listening as soon as the first is taken.
class AnswerOnceThenRefuse {
 public:
  explicit AnswerOnceThenRefuse(std::string reply);
  ~AnswerOnceThenRefuse();  // wakes the answer and joins
  AnswerOnceThenRefuse(const AnswerOnceThenRefuse&) = delete;
  AnswerOnceThenRefuse& operator=(const AnswerOnceThenRefuse&) = delete;
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void answer(const std::string& reply);

  int listener_ = -1;  // closed by the answer once it has its connection
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace corvaly::test
