// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/watch_state.h"

namespace corvaly {

namespace {

// Boils the facts about a watch down to one state with its reason and time, and names each state
// for the window and the command line. The names are looked up by the enum's number, so a state
// added or moved in WatchState needs the same change in the table.
struct StateNames {
  const char* text;  // the window's
  const char* word;  // the command line's
};

// In the order of WatchState.
constexpr StateNames kStateNames[] = {{"运行中", "running"},   {"已暂停", "paused"}, {"等待网站", "waiting"},
                                      {"静默时段", "quiet"}, {"已结束", "ended"},  {"失败", "failed"},
                                      {"未开售", "not-on-sale"}};

}  // namespace

WatchStatus watchStatus(const WatchPassFacts& given) {
  // A cool-down or a retry whose time has come holds nothing back: the pass is due.
  WatchPassFacts facts = given;
  const auto over = [&](const QDateTime& time) {
    return facts.now.isValid() && time.isValid() && time <= facts.now;
  };
  if (facts.wait.kind != PaceWaitKind::Budget && over(facts.wait.until)) facts.wait = {};
  if (over(facts.nextPass)) facts.nextPass = {};
  if (!facts.datesLeft) return {WatchState::Ended, {}, {}};
  if (facts.paused) return {WatchState::Paused, {}, {}};
  if (!facts.refusal.isEmpty()) return {WatchState::Failed, facts.refusal, {}};
  // Nothing is asked for before the opening, so nothing else can hold it.
  if (facts.opensAt.isValid() && !over(facts.opensAt))
    return {WatchState::NotOnSale, facts.saleTime, facts.opensAt};
  // A site cooling down after refusals is waited for, not a failure of the watch.
  switch (facts.wait.kind) {
    case PaceWaitKind::CoolDown:
      return {WatchState::WaitingForSite,
              facts.wait.status ? QStringLiteral("状态 %1").arg(facts.wait.status) : QStringLiteral("连接失败"),
              facts.wait.until};
    case PaceWaitKind::QuietHours:
      return {WatchState::QuietHours, {}, facts.wait.until};
    case PaceWaitKind::Budget:
      if (facts.failure.isEmpty()) return {WatchState::WaitingForSite, {}, facts.nextPass};
      break;
    case PaceWaitKind::None:
      break;
  }
  if (!facts.failure.isEmpty()) return {WatchState::Failed, facts.failure, facts.nextPass};
  return {WatchState::Running, {}, facts.nextPass};
}

bool leadsState(const WatchStatus& a, const WatchStatus& b) {
  const auto rank = [](WatchState state) {
    switch (state) {
      case WatchState::Failed:
        return 3;
      case WatchState::WaitingForSite:
        return 2;
      case WatchState::QuietHours:
        return 1;
      case WatchState::NotOnSale:
        return -1;
      default:
        return 0;
    }
  };
  if (rank(a.state) != rank(b.state)) return rank(a.state) > rank(b.state);
  return a.until.isValid() && (!b.until.isValid() || a.until < b.until);
}

QString watchStateText(WatchState state) {
  return QString::fromUtf8(kStateNames[static_cast<int>(state)].text);
}

QString watchStateWord(WatchState state) {
  return QString::fromLatin1(kStateNames[static_cast<int>(state)].word);
}

}  // namespace corvaly
