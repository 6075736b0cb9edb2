// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/demo_faults.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace corvaly::demo {

namespace {

// Answers a share of a server's requests wrongly, from a handler that runs before the server's own
// pages. A refusal status, if set and still in force, comes first; otherwise a FaultDraw decides
// whether the request misbehaves and in which way, and misbehave() writes that answer or lets the
// page follow. Each server has one FaultDraw, shared by the threads that serve its requests, so
// draws are made under its lock.
enum class Fault { Status500, Status403, Stall, Trickle, CutShort, StrayBytes, HugeBody, Late };

struct WeightedFault {
  Fault fault;
  int weight;
};

// Keep in step with the README's table.
constexpr WeightedFault kFaults[] = {
    {Fault::Status500, 15}, {Fault::Status403, 10},  {Fault::Stall, 10},    {Fault::Trickle, 10},
    {Fault::CutShort, 15},  {Fault::StrayBytes, 15}, {Fault::HugeBody, 10}, {Fault::Late, 15},
};

constexpr int kStallSeconds = 45;        // past every default limit but the page's
constexpr int kTrickleIntervalMs = 500;  // one byte each
constexpr std::size_t kCutShortLength = 20000;
constexpr std::size_t kCutShortSent = 2000;
// 40 MiB, sent as 640 pieces of 64 KiB.
constexpr std::size_t kHugeBodyBytes = 40u << 20;
constexpr std::size_t kHugePiece = 64u << 10;

// One generator for every request of a site: draws happen under its lock.
class FaultDraw {
 public:
  explicit FaultDraw(const DemoFaultOptions& options) : rate_(options.rate), random_(options.seed) {}

  // The fault for the next request, or nothing.
  std::optional<Fault> next() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The draw lies in [0, 1), so a rate of 1 hits each request and a rate of 0 none.
    if (std::uniform_real_distribution<double>(0, 1)(random_) >= rate_) return std::nullopt;
    int total = 0;
    for (const WeightedFault& f : kFaults) total += f.weight;
    // With the weights above the total is 100 and pick runs from 0 to 99. A pick of 30 passes
    // Status500 (30 - 15 = 15) and Status403 (15 - 10 = 5) and stops at Stall, as 5 < 10.
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random_);
    for (const WeightedFault& f : kFaults) {
      if (pick < f.weight) return f.fault;
      pick -= f.weight;
    }
    return std::nullopt;
  }

  std::string strayBytes() {
    // Takes the same lock as next(), which has released it by the time misbehave() calls here; the
    // mutex is not recursive, so next() must not call this while holding it. These draws also
    // advance the shared generator and so shift the faults that follow.
    const std::lock_guard<std::mutex> lock(mutex_);
    std::string bytes(std::uniform_int_distribution<std::size_t>(2048, 8192)(random_), '\0');
    for (char& c : bytes) c = static_cast<char>(random_() & 0xFF);
    return bytes;
  }

 private:
  double rate_;
  std::mutex mutex_;
  std::mt19937_64 random_;
};

// Headers announcing `length`, then what `send` writes; false from it closes the connection.
void answerWith(httplib::Response& res, std::size_t length,
                std::function<bool(std::size_t offset, httplib::DataSink& sink)> send) {
  res.status = 200;
  res.set_content_provider(length, "text/html",
                           [send = std::move(send)](std::size_t offset, std::size_t,
                                                    httplib::DataSink& sink) { return send(offset, sink); });
}

// Handled ends the request with what was put into res; Unhandled passes it on to the site's own
// page.
httplib::Server::HandlerResponse misbehave(Fault fault, FaultDraw& draw, httplib::Response& res) {
  using Handled = httplib::Server::HandlerResponse;
  switch (fault) {
    case Fault::Status500:
    case Fault::Status403:
      res.status = fault == Fault::Status500 ? 500 : 403;
      res.set_content("<html><body>error</body></html>", "text/html");
      return Handled::Handled;
    case Fault::Stall:
      answerWith(res, 5000, [](std::size_t, httplib::DataSink&) {
        // The headers promise 5000 bytes, but none come. The client waits 45 seconds and then sees
        // the connection close.
        std::this_thread::sleep_for(std::chrono::seconds(kStallSeconds));
        return false;
      });
      return Handled::Handled;
    case Fault::Trickle:
      // One byte per call and 5000 announced: at half a second each, the whole body would take
      // about 42 minutes.
      answerWith(res, 5000, [](std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kTrickleIntervalMs));
        return sink.write("<", 1);
      });
      return Handled::Handled;
    case Fault::CutShort:
      answerWith(res, kCutShortLength, [](std::size_t offset, httplib::DataSink& sink) {
        // The first call, at offset 0, sends 2000 of the 20000 bytes announced; the second, at
        // offset 2000, closes the connection with 18000 still owed.
        if (offset >= kCutShortSent) return false;
        const std::string part(kCutShortSent, ' ');
        return sink.write(part.data(), part.size());
      });
      return Handled::Handled;
    case Fault::StrayBytes:
      res.set_content(draw.strayBytes(), "text/html");
      return Handled::Handled;
    case Fault::HugeBody:
      // Sent in chunks, so no length tells the client beforehand how much is coming. The count
      // lives in the lambda, which is mutable so that it can carry on from call to call.
      res.set_chunked_content_provider("text/html",
                                       [sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                                         if (sent >= kHugeBodyBytes) {
                                           sink.done();
                                           return true;
                                         }
                                         const std::string piece(kHugePiece, 'x');
                                         sent += piece.size();
                                         return sink.write(piece.data(), piece.size());
                                       });
      return Handled::Handled;
    case Fault::Late:
      std::this_thread::sleep_for(std::chrono::seconds(3));
      return Handled::Unhandled;  // the page itself, late
  }
  return Handled::Unhandled;
}

}  // namespace

void addDemoFaults(httplib::Server& server, const DemoFaultOptions& options) {
  if (options.rate <= 0 && options.refuseStatus == 0) return;
  // Shared because the handler is stored as a copyable function, while a FaultDraw holds a mutex
  // and cannot be copied. Copies of the handler go on drawing from one sequence.
  auto draw = std::make_shared<FaultDraw>(options);
  // Counted from the installation, on a clock that changes to the system time do not affect. With
  // 0 seconds this moment is already past, which is why the handler tests for 0 separately.
  const auto refuseUntil = std::chrono::steady_clock::now() + std::chrono::seconds(options.refuseSeconds);
  server.set_pre_routing_handler([draw, options, refuseUntil](const httplib::Request&, httplib::Response& res) {
    if (options.refuseStatus != 0 &&
        (options.refuseSeconds == 0 || std::chrono::steady_clock::now() < refuseUntil)) {
      // As a site that limits its callers answers: the status and a short page.
      res.status = options.refuseStatus;
      res.set_content("<html><body>too many requests</body></html>", "text/html");
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::optional<Fault> fault = options.rate > 0 ? draw->next() : std::nullopt;
    return fault ? misbehave(*fault, *draw, res) : httplib::Server::HandlerResponse::Unhandled;
  });
}

}  // namespace corvaly::demo
