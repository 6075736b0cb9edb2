// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/pace_schedule.h"

#include <algorithm>

namespace corvaly {

// Keeps a queue of waiting turns for each host and grants them as the host's pace and the quiet
// hours allow. ask queues a turn, step grants from the front, and nextStepAt tells when to call
// step again. Requests made outside the turns come in through sent, and answered passes on how a
// request ended, which may begin a cool-down. hostOfTurn_ holds a turn just while it is queued, so
// ask, withdraw and step each change both.
PaceSchedule::PaceSchedule(int maxRequestsPerMinute, std::optional<QuietHours> quietHours)
    : maxRequestsPerMinute_(maxRequestsPerMinute), quietHours_(quietHours) {}

// Adds the host on first use. The const queries search hosts_ themselves, so asking about an
// unknown host adds nothing.
PaceSchedule::Host& PaceSchedule::host(const std::string& name) {
  return hosts_.try_emplace(name, Host{HostPace(maxRequestsPerMinute_), {}}).first->second;
}

PaceTurn PaceSchedule::ask(const std::string& name, PaceTurn continues) {
  const PaceTurn turn = nextTurn_++;
  // Turn numbers start at 1, which leaves 0 to mean a new fetch. With turns 1 and 2 queued, a turn
  // 3 that continues 1 takes place 1 and goes in before 2.
  const PaceTurn place = continues ? continues : turn;
  std::deque<Waiting>& queue = host(name).queue;
  // After the turns of its own fetch and of those asked before it.
  const auto at = std::upper_bound(queue.begin(), queue.end(), place,
                                   [](PaceTurn p, const Waiting& w) { return p < w.place; });
  queue.insert(at, {turn, place});
  hostOfTurn_.emplace(turn, name);
  return turn;
}

void PaceSchedule::withdraw(PaceTurn turn) {
  const auto it = hostOfTurn_.find(turn);
  if (it == hostOfTurn_.end()) return;
  std::deque<Waiting>& queue = hosts_.at(it->second).queue;
  std::erase_if(queue, [turn](const Waiting& w) { return w.turn == turn; });
  hostOfTurn_.erase(it);
}

std::vector<PaceTurn> PaceSchedule::step(const QDateTime& now) {
  std::vector<PaceTurn> granted;
  if (quietHours_ && quietHours_->contains(now)) return granted;
  for (auto& [name, h] : hosts_) {
    while (!h.queue.empty() && h.pace.admits(now, 1)) {
      const Waiting next = h.queue.front();
      h.queue.pop_front();
      // Counted before admits is asked again, so each grant in this loop weighs on the next one.
      h.pace.sent(now, 1);
      hostOfTurn_.erase(next.turn);
      granted.push_back(next.turn);
    }
  }
  return granted;
}

QDateTime PaceSchedule::nextStepAt(const QDateTime& now) const {
  QDateTime next;
  const auto consider = [&next](const QDateTime& at) {
    if (at.isValid() && (!next.isValid() || at < next)) next = at;
  };
  for (const auto& [name, h] : hosts_) {
    if (!h.queue.empty()) consider(h.pace.readyAt(now, 1));
    // Considered with an empty queue too: the end of a cool-down is itself a time to report.
    consider(h.pace.coolDown(now).until);
  }
  // A time already past counts as now. One that falls within quiet hours moves to their end, since
  // step grants nothing before then.
  if (next.isValid() && quietHours_ && quietHours_->contains(std::max(next, now)))
    next = quietHours_->endAfter(std::max(next, now));
  return next;
}

PaceWait PaceSchedule::waitFor(const std::string& name, const QDateTime& now) const {
  const auto it = hosts_.find(name);
  const HostCoolDown cooling = it != hosts_.end() ? it->second.pace.coolDown(now) : HostCoolDown{};
  if (quietHours_ && quietHours_->contains(now)) {
    const QDateTime resumes = quietHours_->endAfter(now);
    // A cool-down that outlasts the quiet hours is the longer wait.
    if (!cooling.until.isValid() || cooling.until <= resumes) return {PaceWaitKind::QuietHours, resumes, 0};
  }
  if (cooling.until.isValid()) return {PaceWaitKind::CoolDown, cooling.until, cooling.status};
  if (it == hosts_.end() || it->second.queue.empty()) return {};
  return {PaceWaitKind::Budget, {}, 0};
}

// The pointer leads into hostOfTurn_ and holds until the turn is granted or withdrawn.
const std::string* PaceSchedule::hostOf(PaceTurn turn) const {
  const auto it = hostOfTurn_.find(turn);
  return it != hostOfTurn_.end() ? &it->second : nullptr;
}

void PaceSchedule::sent(const std::string& name, const QDateTime& now, int requests) {
  host(name).pace.sent(now, requests);
}

bool PaceSchedule::answered(const std::string& name, const QDateTime& now,
                            const std::optional<FetchFailure>& failure) {
  return host(name).pace.answered(now, failure);
}

HostCoolDown PaceSchedule::coolDown(const std::string& name, const QDateTime& now) const {
  const auto it = hosts_.find(name);
  return it != hosts_.end() ? it->second.pace.coolDown(now) : HostCoolDown{};
}

std::vector<std::pair<std::string, HostCoolDown>> PaceSchedule::coolDowns(const QDateTime& now) const {
  std::vector<std::pair<std::string, HostCoolDown>> cooling;
  for (const auto& [name, h] : hosts_)
    if (const HostCoolDown c = h.pace.coolDown(now); c.until.isValid()) cooling.emplace_back(name, c);
  std::sort(cooling.begin(), cooling.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return cooling;
}

}  // namespace corvaly
