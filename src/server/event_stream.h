// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the page hears without asking again: each event the engine tells
// (a hit, a pass, new posts, a delivery, a changed list) kept in order with
// a number, for the server's threads that stream them to the browsers.
// Only the latest few are kept; a browser that fell further behind reads
// the lists again.

#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvaly {

struct StreamEvent {
  std::uint64_t id = 0;
  std::string name;  // "hit", "pass", "posts", "searchPosts", "channel", "watches", "searches"
  nlohmann::json data;
};

class EventStream {
 public:
  static constexpr std::size_t kKept = 200;

  // From any thread.
  void publish(std::string name, nlohmann::json data);
  // The number of the latest event; 0 before the first.
  std::uint64_t latest() const;
  // The events after `id`, waiting up to `wait` for one; none once closed.
  std::vector<StreamEvent> after(std::uint64_t id, std::chrono::milliseconds wait);
  // Every stream ends.
  void close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<StreamEvent> events_;
  std::uint64_t latest_ = 0;
  bool closed_ = false;
};

// "id: N\nevent: NAME\ndata: JSON\n\n" as a browser's EventSource reads it.
std::string eventStreamText(const StreamEvent& event);

}  // namespace corvaly
