// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whose automatic request goes next: the turns waiting for each host, first
// come first served, each host paced by its HostPace, and nothing during
// quiet hours. A turn is one request: a fetch of several pages asks for one
// turn a page, and its further pages keep the place of its first, so that a
// fetch begun ends before the ones asked after it begin. Pure: every call is
// told the time; FetchScheduler drives it.

#include <QDateTime>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/quiet_hours.h"
#include "fetch/host_pace.h"

namespace corvaly {

using PaceTurn = std::uint64_t;

// What a waiting turn waits for.
enum class PaceWaitKind { None, Budget, CoolDown, QuietHours };

struct PaceWait {
  PaceWaitKind kind = PaceWaitKind::None;
  QDateTime until;  // the cool-down's end, or when quiet hours end; invalid otherwise
  int status = 0;   // a cool-down's cause: the refusing status, 0 after connections failed

  bool operator==(const PaceWait&) const = default;
};

class PaceSchedule {
 public:
  PaceSchedule(int maxRequestsPerMinute, std::optional<QuietHours> quietHours);

  // A request to `host` waits for its turn; one that continues the fetch
  // whose first turn was `continues` goes before every turn asked after that one.
  PaceTurn ask(const std::string& host, PaceTurn continues = 0);
  // The turn no longer waits; nothing for one already granted.
  void withdraw(PaceTurn turn);
  // The waiting turns that may go at `now`, in the order they asked within
  // each host; their requests are counted as sent.
  std::vector<PaceTurn> step(const QDateTime& now);
  // When step may grant a turn, or a cool-down ends; invalid when neither.
  QDateTime nextStepAt(const QDateTime& now) const;

  // What the host's waiting turns wait for.
  PaceWait waitFor(const std::string& host, const QDateTime& now) const;
  // The host of a waiting turn; nullptr when it does not wait.
  const std::string* hostOf(PaceTurn turn) const;
  std::size_t waiting() const { return hostOfTurn_.size(); }

  // Requests that went outside the turns (the user's, the further pages of
  // a query), and how each request ended; true when a cool-down began.
  void sent(const std::string& host, const QDateTime& now, int requests);
  bool answered(const std::string& host, const QDateTime& now, const std::optional<FetchFailure>& failure);
  HostCoolDown coolDown(const std::string& host, const QDateTime& now) const;
  // Every host cooling down at `now`, by name.
  std::vector<std::pair<std::string, HostCoolDown>> coolDowns(const QDateTime& now) const;
  const std::optional<QuietHours>& quietHours() const { return quietHours_; }
  int maxRequestsPerMinute() const { return maxRequestsPerMinute_; }

 private:
  struct Waiting {
    PaceTurn turn;
    PaceTurn place;  // the first turn of its fetch: the queue is in this order
  };
  struct Host {
    HostPace pace;
    std::deque<Waiting> queue;
  };
  Host& host(const std::string& name);

  int maxRequestsPerMinute_;
  std::optional<QuietHours> quietHours_;
  std::unordered_map<std::string, Host> hosts_;
  std::unordered_map<PaceTurn, std::string> hostOfTurn_;
  PaceTurn nextTurn_ = 1;
};

}  // namespace corvaly
