// SPDX-License-Identifier: GPL-3.0-or-later
// The throttle on logins, the sessions' cookies and the guard on changes.
#include <gtest/gtest.h>

#include "server/login_throttle.h"
#include "server/request_guard.h"
#include "server/web_sessions.h"

namespace corvaly {
namespace {

// Drives the login throttle, the session store and the guard on changes with times passed in as
// plain milliseconds, so minutes of waiting need no real clock. The throttle tests record failures
// per client and ask decide what the next attempt would get. In the session test the order of
// calls matters, since an earlier call can expire or push out a session that a later one asks for.
// The cookie and guard tests are tables of input and expected answer.
constexpr std::int64_t kSecond = 1000;

TEST(LoginThrottle, FailuresSlowTheAnswersThenTheTwentiethInAMinuteLocksTheClientOut) {
  LoginThrottle throttle;
  std::int64_t now = 1'000'000;
  std::vector<std::int64_t> waits;
  // decide is asked before each failure is recorded, so waits[i] is the answer after i failures:
  // five are free, then come 1000 and 2000, and from the seventh failure on the wait stays at
  // 3000.
  for (int i = 0; i < 19; ++i) {
    const auto decision = throttle.decide("10.0.0.7", now);
    ASSERT_FALSE(decision.locked) << "attempt " << i + 1;
    waits.push_back(decision.waitMs);
    throttle.failed("10.0.0.7", now);
    now += 2 * kSecond;
  }
  const std::vector<std::int64_t> expected = {0,    0,    0,    0,    0,    1000, 2000, 3000, 3000, 3000,
                                              3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000};
  EXPECT_EQ(waits, expected);
  EXPECT_FALSE(throttle.decide("10.0.0.8", now).locked);  // another client is not held back
  // This twentieth failure falls 38 s after the first (19 steps of 2 s), so all twenty lie within
  // one minute.
  throttle.failed("10.0.0.7", now);
  const auto locked = throttle.decide("10.0.0.7", now);
  EXPECT_TRUE(locked.locked);
  EXPECT_EQ(locked.waitMs, 15 * 60 * kSecond);
  // The end of the lock is exclusive: one millisecond before 15 minutes it holds, at 15 minutes it
  // is gone.
  EXPECT_TRUE(throttle.decide("10.0.0.7", now + 15 * 60 * kSecond - 1).locked);
  EXPECT_FALSE(throttle.decide("10.0.0.7", now + 15 * 60 * kSecond).locked);
}

TEST(LoginThrottle, FailuresOlderThanAMinuteAndASuccessAreForgotten) {
  LoginThrottle throttle;
  for (int i = 0; i < 19; ++i) throttle.failed("a", i * 3 * kSecond);  // 19 within 54 s
  EXPECT_GT(throttle.decide("a", 55 * kSecond).waitMs, 0);
  // Spread over more than a minute, twenty failures never lock.
  for (int i = 0; i < 40; ++i) throttle.failed("b", i * 4 * kSecond);
  // At 4 s apart no minute holds more than 16 failures. A lock set anywhere on the way would last
  // 15 minutes and still show here.
  EXPECT_FALSE(throttle.decide("b", 160 * kSecond).locked);
  throttle.succeeded("a");
  EXPECT_EQ(throttle.decide("a", 56 * kSecond).waitMs, 0);
}

TEST(LoginThrottle, AFloodOfClientsStaysBoundedAndKeepsItsLocks) {
  LoginThrottleLimits limits;
  limits.maxClients = 8;
  limits.lockFailures = 2;
  LoginThrottle throttle(limits);
  throttle.failed("attacker", 0);
  throttle.failed("attacker", 1);
  // A table of 8 clients cannot hold these hundred names. The locked client is older than all of
  // them, so dropping simply the oldest entry would free it.
  for (int i = 0; i < 100; ++i) throttle.failed("made-up-" + std::to_string(i), 10 + i);
  EXPECT_TRUE(throttle.decide("attacker", 200).locked);
}

TEST(WebSessions, ASessionIsAnUnguessableCookieThatScriptsAndOtherSitesCannotUse) {
  WebSessions sessions(60 * kSecond, 2);
  const std::string key = sessions.open(0);
  const auto session = sessions.use(key, 10);
  ASSERT_TRUE(session);
  EXPECT_GE(session->csrfToken.size(), 43u);
  EXPECT_NE(session->csrfToken, key);
  EXPECT_EQ(WebSessions::cookieFor(key), "corvaly_session=" + key + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_FALSE(sessions.use(key.substr(1), 10));
  EXPECT_FALSE(sessions.use(key, 10 + 61 * kSecond));  // idle too long
  EXPECT_FALSE(sessions.use(key, 0));                  // and gone for good

  const std::string a = sessions.open(0), b = sessions.open(1), c = sessions.open(2);
  EXPECT_FALSE(sessions.use(a, 3));  // the oldest made room
  EXPECT_TRUE(sessions.use(b, 3));
  sessions.close(c);
  EXPECT_FALSE(sessions.use(c, 3));
}

TEST(WebSessions, TheKeyIsFoundAmongTheCookies) {
  // The name must match whole, blanks around the value are trimmed, and an empty value counts as
  // no key.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"corvaly_session=abc", "abc"},         {"theme=dark; corvaly_session=abc ; x=1", "abc"},
      {"xcorvaly_session=abc", std::nullopt}, {"corvaly_session=", std::nullopt},
      {"corvaly_session", std::nullopt},      {"", std::nullopt},
  };
  for (const auto& [header, key] : cases) EXPECT_EQ(sessionKeyInCookies(header), key) << header;
}

TEST(RequestGuard, AChangeNeedsTheServersOwnOriginAndTheSessionsToken) {
  struct Case {
    const char* origin;
    const char* host;
    const char* token;
    ChangeRefusal expected;
  };
  // The origin is compared with the host without its scheme and in any case, but with its port and
  // to its end, so a longer name that starts with the host is foreign. The token must match
  // exactly, down to case and a trailing space.
  const Case cases[] = {
      {"http://192.168.1.5:17890", "192.168.1.5:17890", "t0ken", ChangeRefusal::None},
      {"https://nas.home", "nas.home", "t0ken", ChangeRefusal::None},  // TLS ended at a proxy
      {"", "127.0.0.1:17890", "t0ken", ChangeRefusal::None},           // a script
      {"HTTP://NAS.home", "nas.HOME", "t0ken", ChangeRefusal::None},
      {"http://evil.example", "127.0.0.1:17890", "t0ken", ChangeRefusal::ForeignOrigin},
      {"http://127.0.0.1:17891", "127.0.0.1:17890", "t0ken", ChangeRefusal::ForeignOrigin},
      {"http://127.0.0.1:17890.evil.example", "127.0.0.1:17890", "t0ken", ChangeRefusal::ForeignOrigin},
      {"null", "127.0.0.1:17890", "t0ken", ChangeRefusal::ForeignOrigin},
      {"http://127.0.0.1:17890", "", "t0ken", ChangeRefusal::ForeignOrigin},
      {"http://127.0.0.1:17890", "127.0.0.1:17890", "", ChangeRefusal::MissingToken},
      {"http://127.0.0.1:17890", "127.0.0.1:17890", "t0keN", ChangeRefusal::WrongToken},
      {"http://127.0.0.1:17890", "127.0.0.1:17890", "t0ken ", ChangeRefusal::WrongToken},
  };
  for (const Case& c : cases)
    EXPECT_EQ(judgeChange(c.origin, c.host, c.token, "t0ken"), c.expected)
        << c.origin << " " << c.host << " " << c.token;
}

}  // namespace
}  // namespace corvaly
