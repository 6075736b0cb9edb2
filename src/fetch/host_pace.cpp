// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/host_pace.h"

#include <algorithm>

#include "fetch/ascii_case.h"

namespace corvaly {

namespace {

bool isRefusalStatus(int status) { return status == 403 || status == 429 || status == 503; }

}  // namespace

std::string paceHostOf(std::string_view address) {
  const std::size_t scheme = address.find("://");
  if (scheme != std::string_view::npos) {
    address.remove_prefix(scheme + 3);
    address = address.substr(0, address.find_first_of("/?#"));
    if (const std::size_t at = address.rfind('@'); at != std::string_view::npos) address.remove_prefix(at + 1);
  }
  std::string host(address);
  std::transform(host.begin(), host.end(), host.begin(), asciiLower);
  return host;
}

std::string coolDownText(std::string_view name, const HostCoolDown& coolDown) {
  const std::string cause =
      coolDown.status ? "状态 " + std::to_string(coolDown.status) : std::string("连续 3 次连接失败");
  return std::string(name) + " 限制访问，暂停至 " +
         coolDown.until.toString(QStringLiteral("HH:mm")).toStdString() + "（" + cause + "）";
}

HostPace::HostPace(int maxRequestsPerMinute)
    : max_(std::max(1, maxRequestsPerMinute)), spacingMs_(kMinuteMs / max_) {}

int HostPace::sentWithin(qint64 fromMs, qint64 toMs) const {
  const auto first = std::upper_bound(sent_.begin(), sent_.end(), fromMs);
  const auto last = std::upper_bound(first, sent_.end(), toMs);
  return static_cast<int>(last - first);
}

bool HostPace::admits(const QDateTime& now, int requests) const {
  return readyAt(now, requests) <= now;
}

QDateTime HostPace::readyAt(const QDateTime& now, int requests) const {
  const qint64 nowMs = now.toMSecsSinceEpoch();
  qint64 at = std::max({nowMs, nextSlotMs_, coolUntilMs_});
  // A fetch larger than the whole budget waits for an empty minute.
  const int wanted = std::clamp(requests, 1, max_);
  const int inMinute = sentWithin(at - kMinuteMs, at);
  if (inMinute + wanted > max_) {
    // The minute has room once enough of its requests are a minute old.
    const auto firstInMinute = std::upper_bound(sent_.begin(), sent_.end(), at - kMinuteMs);
    at = std::max(at, *(firstInMinute + (inMinute + wanted - max_ - 1)) + kMinuteMs);
  }
  return QDateTime::fromMSecsSinceEpoch(at);
}

void HostPace::sent(const QDateTime& now, int requests) {
  const qint64 nowMs = now.toMSecsSinceEpoch();
  while (!sent_.empty() && sent_.front() <= nowMs - kMinuteMs) sent_.pop_front();
  // Kept in time order: a request counted late still lands where it went.
  const auto at = std::upper_bound(sent_.begin(), sent_.end(), nowMs);
  sent_.insert(at, static_cast<std::size_t>(std::max(0, requests)), nowMs);
  nextSlotMs_ = std::max(nextSlotMs_, nowMs) + spacingMs_ * std::max(0, requests);
}

bool HostPace::answered(const QDateTime& now, const std::optional<FetchFailure>& failure) {
  const qint64 nowMs = now.toMSecsSinceEpoch();
  if (!failure) {
    connectionFailures_ = 0;
    coolDowns_ = 0;
    coolUntilMs_ = 0;
    return false;
  }
  switch (failure->kind) {
    case FetchFailureKind::Cancelled:
    case FetchFailureKind::LocalFailure:
      return false;  // the site had no say in these
    case FetchFailureKind::CouldNotConnect:
      if (++connectionFailures_ < kConnectionFailuresToCool) return false;
      connectionFailures_ = 0;
      break;
    case FetchFailureKind::RefusedBySite:
      connectionFailures_ = 0;
      if (!isRefusalStatus(failure->status)) return false;
      break;
    default:
      connectionFailures_ = 0;  // the site answered, if badly
      return false;
  }
  // Refusals of requests that were under way when the cool-down began, or
  // that the user started during it, do not lengthen it.
  if (nowMs < coolUntilMs_) return false;
  beginCoolDown(nowMs, failure->kind == FetchFailureKind::RefusedBySite ? failure->status : 0);
  return true;
}

void HostPace::beginCoolDown(qint64 nowMs, int status) {
  qint64 length = kFirstCoolDownMs;
  for (int i = 0; i < coolDowns_ && length < kLongestCoolDownMs; ++i) length *= 2;
  ++coolDowns_;
  coolUntilMs_ = nowMs + std::min(length, kLongestCoolDownMs);
  coolStatus_ = status;
}

HostCoolDown HostPace::coolDown(const QDateTime& now) const {
  if (now.toMSecsSinceEpoch() >= coolUntilMs_) return {};
  return {QDateTime::fromMSecsSinceEpoch(coolUntilMs_), coolStatus_};
}

}  // namespace corvaly
