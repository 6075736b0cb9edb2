// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How hard guessing the server's password is made: the failures of each
// client in the last minute are counted; past a few, every answer to a
// login comes later, and at the limit the client is locked out for minutes,
// right password or not. Times are milliseconds on a steady clock the
// caller gives, so a test moves them by hand.

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace corvaly {

struct LoginThrottleLimits {
  int freeFailures = 5;             // failures in a minute answered at once
  std::int64_t delayStepMs = 1000;  // each failure past those waits this much more…
  std::int64_t maxDelayMs = 3000;   // …up to this
  int lockFailures = 20;            // the failure in a minute that locks the client out
  std::int64_t lockMs = 15 * 60 * 1000;
  std::size_t maxClients = 4096;  // clients remembered; the oldest go first
};

class LoginThrottle {
 public:
  explicit LoginThrottle(LoginThrottleLimits limits = {}) : limits_(limits) {}

  struct Decision {
    bool locked = false;
    std::int64_t waitMs = 0;  // locked: until the lock ends; else: before the answer
  };
  // What a login attempt of `client` at `nowMs` meets, before the password
  // is looked at.
  Decision decide(const std::string& client, std::int64_t nowMs);
  void failed(const std::string& client, std::int64_t nowMs);
  void succeeded(const std::string& client) { clients_.erase(client); }

 private:
  struct Client {
    std::deque<std::int64_t> failures;  // in the last minute, oldest first
    std::int64_t lockedUntil = 0;
    std::int64_t lastSeen = 0;
  };
  void forgetOld(Client& client, std::int64_t nowMs) const;
  void keepWithinLimit();

  LoginThrottleLimits limits_;
  std::map<std::string, Client> clients_;
};

}  // namespace corvaly
