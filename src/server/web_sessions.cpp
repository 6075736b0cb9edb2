// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/web_sessions.h"

#include "server/login_secrets.h"

namespace corvaly {

// Keeps the login sessions in memory by random key, and writes and reads the cookie that carries
// the key. Opening one at the limit first drops the session unused for longest. use() renews a
// session each time it succeeds, so the idle limit counts from the last use and not from the
// login. Callers pass in the time and must keep to one clock.
std::string WebSessions::open(std::int64_t nowMs) {
  while (sessions_.size() >= maxSessions_) {
    auto oldest = sessions_.begin();
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
      if (it->second.lastUsedMs < oldest->second.lastUsedMs) oldest = it;
    sessions_.erase(oldest);
  }
  std::string key = newAccessToken();
  sessions_.emplace(key, WebSession{newAccessToken(), nowMs});
  return key;
}

std::optional<WebSession> WebSessions::use(std::string_view key, std::int64_t nowMs) {
  const auto found = sessions_.find(key);
  if (found == sessions_.end()) return std::nullopt;
  // A session idle for exactly the limit still passes; one millisecond more and it is erased on
  // the spot.
  if (nowMs - found->second.lastUsedMs > idleLimitMs_) {
    sessions_.erase(found);
    return std::nullopt;
  }
  found->second.lastUsedMs = nowMs;
  return found->second;
}

void WebSessions::close(std::string_view key) {
  if (const auto found = sessions_.find(key); found != sessions_.end()) sessions_.erase(found);
}

std::string WebSessions::cookieFor(std::string_view key) {
  return std::string(kSessionCookieName) + "=" + std::string(key) + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string WebSessions::expiredCookie() {
  // Max-Age=0 makes the browser drop the cookie; name and path must match those in cookieFor().
  return std::string(kSessionCookieName) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0";
}

std::optional<std::string> sessionKeyInCookies(std::string_view header) {
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    std::string_view pair = header.substr(0, end);
    // Moves on before the pair is examined, so that `continue` cannot loop on the same pair.
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || pair.substr(0, equals) != kSessionCookieName) continue;
    std::string_view value = pair.substr(equals + 1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    if (!value.empty()) return std::string(value);
  }
  return std::nullopt;
}

}  // namespace corvaly
