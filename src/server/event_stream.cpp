// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/event_stream.h"

namespace corvaly {

// Keeps a short numbered history of events and hands it to waiting reader threads. publish numbers
// and appends under the mutex, then wakes the waiters once it is released; after sleeps until
// something newer than the reader's id exists. With kKept at 200, publishing event 201 drops event
// 1.
void EventStream::publish(std::string name, nlohmann::json data) {
  {
    const std::lock_guard lock(mutex_);
    events_.push_back({++latest_, std::move(name), std::move(data)});
    if (events_.size() > kKept) events_.pop_front();
  }
  arrived_.notify_all();
}

std::uint64_t EventStream::latest() const {
  const std::lock_guard lock(mutex_);
  return latest_;
}

std::vector<StreamEvent> EventStream::after(std::uint64_t id, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so an event published earlier returns at once; a
  // timeout gives an empty result.
  arrived_.wait_for(lock, wait, [&] { return closed_ || latest_ > id; });
  std::vector<StreamEvent> found;
  if (closed_) return found;
  for (const StreamEvent& event : events_)
    if (event.id > id) found.push_back(event);
  return found;
}

void EventStream::close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  arrived_.notify_all();
}

bool EventStream::closed() const {
  const std::lock_guard lock(mutex_);
  return closed_;
}

std::string eventStreamText(const StreamEvent& event) {
  // dump() escapes line breaks, so the data is one line.
  return "id: " + std::to_string(event.id) + "\nevent: " + event.name + "\ndata: " +
         event.data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n";
}

}  // namespace corvaly
