// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/paced_fetch.h"

#include <QMetaObject>

#include "core/hand_over.h"
#include "fetch/fetch_scheduler.h"

namespace corvaly {

// Runs transfers and tells the scheduler about each one as it starts and ends. get and download
// both go through counted, which reports to the shared PaceInbox, and post queues that report for
// the scheduler's own thread. lock_ guards the raw scheduler_ pointer, so close must run before
// the scheduler is destroyed.
template <typename Call>
void PaceInbox::post(Call call) {
  // Posted under the lock: the scheduler cannot begin to go in between, and
  // a call still queued when it goes is dropped with it.
  const std::lock_guard<std::mutex> hold(lock_);
  if (!scheduler_) return;
  // Queued even when posted from the scheduler's own thread, so the call never runs while lock_ is
  // held. It holds copies of its arguments because it may outlive the caller's.
  QMetaObject::invokeMethod(
      scheduler_, QueuedCall([scheduler = scheduler_, call = std::move(call)] { call(*scheduler); }),
      Qt::QueuedConnection);
}

void PaceInbox::close() {
  const std::lock_guard<std::mutex> hold(lock_);
  scheduler_ = nullptr;
}

void PaceInbox::sent(const std::string& address) {
  post([address](FetchScheduler& scheduler) { scheduler.sent(address); });
}

void PaceInbox::answered(const std::string& address, const std::optional<FetchFailure>& failure,
                         const std::string& dateHeader) {
  post([address, failure, dateHeader](FetchScheduler& scheduler) {
    scheduler.answered(address, failure, dateHeader);
  });
}

PacedFetch::PacedFetch(std::shared_ptr<PaceInbox> inbox, bool granted)
    : inbox_(std::move(inbox)),
      grantUnspent_(granted ? std::make_shared<std::atomic<bool>>(true) : nullptr) {}

template <typename Transfer>
std::string PacedFetch::counted(const std::string& address, Transfer&& transfer) const {
  std::string date;
  if (!inbox_) return transfer(date);
  // exchange lets just one request use up the grant, even among copies of this fetch on several
  // threads. Of three requests after a grant, the first is not reported as sent, the other two
  // are.
  if (!grantUnspent_ || !grantUnspent_->exchange(false)) inbox_->sent(address);
  try {
    std::string page = transfer(date);
    inbox_->answered(address, std::nullopt, date);
    return page;
  } catch (const FetchError& e) {
    // date may be filled here as well, since httpGet sets it also when the fetch fails.
    inbox_->answered(address, e.failure(), date);
    throw;
  }
}

std::string PacedFetch::get(const std::string& address, const std::string& hostName,
                            const FetchLimits& limits, const FetchCancel& cancelled) const {
  return counted(address,
                 [&](std::string& date) { return httpGet(address, hostName, limits, cancelled, &date); });
}

std::string PacedFetch::download(const std::string& address, const FetchLimits& limits,
                                 const FetchCancel& cancelled) const {
  // An empty address asks for nothing and reaches no site.
  if (address.empty()) return {};
  return counted(address, [&](std::string&) { return downloadText(address, limits, cancelled); });
}

}  // namespace corvaly
