// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Holds server handlers by name until the test lets them through, so that a
// test orders the answers of a stand-in site without waiting for time.

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

namespace corvaly::test {

class Gate {
 public:
  void close(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_.insert(name);
  }
  void open(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_.erase(name);
    changed_.notify_all();
  }
  // For good: a site being stopped lets every held handler end.
  void openAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    allOpen_ = true;
    changed_.notify_all();
  }
  // Called by a handler: returns once `name` is open.
  void pass(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return allOpen_ || closed_.count(name) == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> closed_;
  bool allOpen_ = false;
};

}  // namespace corvaly::test
