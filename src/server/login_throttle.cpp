// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/login_throttle.h"

#include <algorithm>

namespace corvaly {
namespace {
// Keeps the times of each client's recent failed logins and turns their number into a delay or a
// lock. decide is asked before the password is checked, and failed or succeeded is told the
// outcome. Failures a minute old or more stop counting, and a client without an entry meets no
// delay.
constexpr std::int64_t kWindowMs = 60 * 1000;
}

void LoginThrottle::forgetOld(Client& client, std::int64_t nowMs) const {
  while (!client.failures.empty() && client.failures.front() <= nowMs - kWindowMs)
    client.failures.pop_front();
}

LoginThrottle::Decision LoginThrottle::decide(const std::string& client, std::int64_t nowMs) {
  const auto found = clients_.find(client);
  if (found == clients_.end()) return {};
  Client& entry = found->second;
  if (entry.lockedUntil > nowMs) return {true, entry.lockedUntil - nowMs};
  forgetOld(entry, nowMs);
  const int past = int(entry.failures.size()) - limits_.freeFailures;
  if (past < 0) return {};
  // With the default limits, 5 failures give past 0 and a wait of 1000 ms, 6 give 2000, 7 give
  // 3000, and 8 would give 4000 but are held at 3000.
  return {false, std::min(limits_.maxDelayMs, (past + 1) * limits_.delayStepMs)};
}

void LoginThrottle::failed(const std::string& client, std::int64_t nowMs) {
  Client& entry = clients_[client];
  entry.lastSeen = nowMs;
  forgetOld(entry, nowMs);
  entry.failures.push_back(nowMs);
  if (int(entry.failures.size()) >= limits_.lockFailures) {
    entry.lockedUntil = nowMs + limits_.lockMs;
    // The count starts from nothing once the lock ends.
    entry.failures.clear();
  }
  keepWithinLimit();
}

void LoginThrottle::keepWithinLimit() {
  // A flood of made-up clients must not grow without bound; the one seen
  // longest ago goes, unless it is locked.
  while (clients_.size() > limits_.maxClients) {
    auto oldest = clients_.end();
    for (auto it = clients_.begin(); it != clients_.end(); ++it)
      if (it->second.lockedUntil == 0 &&
          (oldest == clients_.end() || it->second.lastSeen < oldest->second.lastSeen))
        oldest = it;
    if (oldest == clients_.end()) oldest = clients_.begin();
    clients_.erase(oldest);
  }
}

}  // namespace corvaly
