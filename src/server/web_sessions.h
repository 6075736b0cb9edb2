// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logged-in browsers and scripts of the home server. A session is a
// random key in a cookie the page's scripts cannot read and other sites'
// pages cannot send, with a second random key (the CSRF token) that the
// page sends with every change. Times are milliseconds on the caller's
// steady clock.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvaly {

inline constexpr std::string_view kSessionCookieName = "corvaly_session";

struct WebSession {
  std::string csrfToken;
  std::int64_t lastUsedMs = 0;
};

class WebSessions {
 public:
  explicit WebSessions(std::int64_t idleLimitMs = 7LL * 24 * 3600 * 1000, std::size_t maxSessions = 256)
      : idleLimitMs_(idleLimitMs), maxSessions_(maxSessions) {}

  // A new session's key; the oldest session goes when there are too many.
  std::string open(std::int64_t nowMs);
  // The session of `key`, used now; none when unknown or idle too long.
  std::optional<WebSession> use(std::string_view key, std::int64_t nowMs);
  void close(std::string_view key);

  // The Set-Cookie value that hands `key` to the browser, and the one that
  // takes it back.
  static std::string cookieFor(std::string_view key);
  static std::string expiredCookie();

 private:
  std::int64_t idleLimitMs_;
  std::size_t maxSessions_;
  std::map<std::string, WebSession, std::less<>> sessions_;
};

// The session key in a request's Cookie header, if any.
std::optional<std::string> sessionKeyInCookies(std::string_view cookieHeader);

}  // namespace corvaly
