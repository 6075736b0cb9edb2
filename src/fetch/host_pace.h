// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pace of automatic fetching from one host: a budget of requests per
// minute, spent at even spacing, and a cool-down after the site refuses.
// Pure: every call is told the time.

#include <QDateTime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "fetch/fetch_failure.h"

namespace corvaly {

// The host, with its port, that an address names ("127.0.0.1:17811" for
// "http://127.0.0.1:17811/a.html"), in lower case; the address itself when
// it names no scheme.
std::string paceHostOf(std::string_view address);

// What the host's last refusals did.
struct HostCoolDown {
  QDateTime until;  // invalid: not cooling down
  int status = 0;   // the refusing status (403, 429, 503), 0 after connections failed

  bool operator==(const HostCoolDown&) const = default;
};

// The cool-down as the windows say it (UTF-8), `name` being the host or the
// board: "127.0.0.1:17811 限制访问，暂停至 10:31（状态 429）".
std::string coolDownText(std::string_view name, const HostCoolDown& coolDown);

class HostPace {
 public:
  static constexpr qint64 kMinuteMs = 60'000;
  static constexpr qint64 kFirstCoolDownMs = kMinuteMs;
  static constexpr qint64 kLongestCoolDownMs = 30 * kMinuteMs;
  static constexpr int kConnectionFailuresToCool = 3;

  explicit HostPace(int maxRequestsPerMinute);

  // Whether an automatic fetch of `requests` requests may go at `now`: no
  // cool-down, the even spacing reached, and room for them in the minute
  // before.
  bool admits(const QDateTime& now, int requests) const;
  // The earliest moment admits may hold, `now` or later.
  QDateTime readyAt(const QDateTime& now, int requests) const;
  // Requests that went, automatic or started by the user.
  void sent(const QDateTime& now, int requests);
  // How a request ended: nothing for a page that came. True when this
  // began a cool-down.
  bool answered(const QDateTime& now, const std::optional<FetchFailure>& failure);

  HostCoolDown coolDown(const QDateTime& now) const;
  int maxRequestsPerMinute() const { return max_; }

 private:
  int sentWithin(qint64 fromMs, qint64 toMs) const;
  void beginCoolDown(qint64 nowMs, int status);

  int max_;
  qint64 spacingMs_;
  qint64 nextSlotMs_ = 0;    // the even spacing's next free moment
  std::deque<qint64> sent_;  // one entry per request of the last minute, oldest first
  qint64 coolUntilMs_ = 0;
  int coolStatus_ = 0;
  int coolDowns_ = 0;  // in a row, without a page between
  int connectionFailures_ = 0;
};

}  // namespace corvaly
