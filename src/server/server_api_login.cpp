// SPDX-License-Identifier: GPL-3.0-or-later
// Logging in and out: a password or a token opens a session; failures slow
// the next answers and then lock the client out.

#include <httplib.h>

#include <thread>

#include "server/api_answer.h"
#include "server/home_server.h"
#include "server/request_guard.h"

namespace corvaly {

namespace {

// Serves login, session and logout. A login passes the origin check, the body check and the
// throttle with its wait, then proves itself by a token, a password or, with no login set, a Host
// naming this machine. The outcome goes back to the throttle, and success opens a session whose
// key travels in the cookie and whose CSRF token in the body. throttle_ and sessions_ are used
// here under guardMutex_. answerLocked rounds up, so 61000 ms is told as 2 minutes and 61 seconds.
void answerLocked(httplib::Response& response, std::int64_t waitMs) {
  const std::int64_t minutes = (waitMs + 59'999) / 60'000;
  response.set_header("Retry-After", std::to_string((waitMs + 999) / 1000));
  answerError(response, 429, "locked", "登录失败次数太多，请 " + std::to_string(minutes) + " 分钟后再试");
}

// Without any login set the server listens on this machine alone; a page
// of another site that a name resolves to this machine for must still not
// get in, so the request must name this machine itself.
bool namesThisMachine(const std::string& host) {
  std::optional<ListenAddress> address = readListenAddress(host);
  // A Host without a port, such as "localhost", fails the first reading. The added port only
  // completes the form, as isLoopbackOnly looks at the host alone.
  if (!address) address = readListenAddress(host + ":80");
  return address && isLoopbackOnly(*address);
}

}  // namespace

void HomeServer::routeLogin() {
  // Registered on http_ itself and not through route(), whose handlers are given a Caller; the
  // origin is therefore checked here.
  http_->Post("/api/login", [this](const httplib::Request& request, httplib::Response& response) {
    if (!originIsOwn(request.get_header_value("Origin"), request.get_header_value("Host")))
      return answerError(response, 403, "foreignOrigin", "来自其他网站的请求，已拒绝");
    const std::optional<nlohmann::json> body = readJsonBody(request.body, limits_);
    if (!body) return answerError(response, 400, "badBody", "请求的内容不是有效的 JSON 对象");
    const auto text = [&](const char* member) {
      const auto found = body->find(member);
      return found != body->end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const std::string password = text("password"), token = text("token");
    const std::string client = request.remote_addr;
    LoginThrottle::Decision decision;
    {
      // The lock ends with this block, before the sleep below, so one delayed client does not hold
      // up the others.
      const std::lock_guard lock(guardMutex_);
      decision = throttle_.decide(client, nowMs());
    }
    if (decision.locked) return answerLocked(response, decision.waitMs);
    // The wait comes before the check, so a right password is delayed as much as a wrong one.
    if (decision.waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(decision.waitMs));
    bool accepted = false;
    if (!logins_.hasAnyLogin()) {
      accepted = namesThisMachine(request.get_header_value("Host"));
    } else if (!token.empty()) {
      // A token that is sent decides alone: if it is wrong, a right password beside it is not
      // looked at.
      accepted = logins_.acceptsToken(token);
    } else if (!password.empty()) {
      // One password check at a time here, since each needs the large memory of the slow hash.
      const std::lock_guard one(passwordCheck_);
      accepted = logins_.acceptsPassword(password);
    }
    std::string key, csrf;
    {
      const std::lock_guard lock(guardMutex_);
      const std::int64_t now = nowMs();
      if (!accepted) {
        throttle_.failed(client, now);
        // Asked again so that the failure that reaches the limit is itself answered as locked,
        // with 429 and not 401.
        decision = throttle_.decide(client, now);
      } else {
        throttle_.succeeded(client);
        key = sessions_.open(now);
        csrf = sessions_.use(key, now)->csrfToken;
      }
    }
    if (!accepted) {
      emit logLine(QStringLiteral("failed login from %1").arg(QString::fromStdString(client)));
      if (decision.locked) return answerLocked(response, decision.waitMs);
      return answerError(response, 401, "wrongLogin", "密码或令牌不对");
    }
    emit logLine(QStringLiteral("login from %1").arg(QString::fromStdString(client)));
    response.set_header("Set-Cookie", WebSessions::cookieFor(key));
    answerJson(response, 200, {{"csrfToken", csrf}});
  });
  route("GET", "/api/session", Access::Read, [](const httplib::Request&, httplib::Response& response, const Caller& caller) {
    answerJson(response, 200,
               {{"csrfToken", caller.csrfToken}, {"login", caller.sessionKey.empty() ? "token" : "session"}});
  });
  route("POST", "/api/logout", Access::Change,
        [this](const httplib::Request&, httplib::Response& response, const Caller& caller) {
          // A caller that came with a token has no session to close, but still gets the expired
          // cookie.
          if (!caller.sessionKey.empty()) {
            const std::lock_guard lock(guardMutex_);
            sessions_.close(caller.sessionKey);
          }
          response.set_header("Set-Cookie", WebSessions::expiredCookie());
          answerJson(response, 200, nlohmann::json::object());
        });
}

}  // namespace corvaly
