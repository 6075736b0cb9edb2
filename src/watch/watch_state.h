// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a saved watch is doing, as the list shows it and `watches list` prints it.

#include <QDateTime>
#include <QString>

#include "fetch/pace_schedule.h"

namespace corvaly {

enum class WatchState { Running, Paused, WaitingForSite, QuietHours, Ended, Failed, NotOnSale };

struct WatchStatus {
  WatchState state = WatchState::Running;
  QString reason;   // Failed: why the last pass failed, or why the watch cannot start;
                    // NotOnSale: the sale time, HH:MM railway time
  QDateTime until;  // Failed, WaitingForSite, QuietHours: when it tries again; NotOnSale: the opening
};

// What the running passes of one watch tell.
struct WatchPassFacts {
  bool paused = false;
  bool datesLeft = true;    // some travel day is still to come
  QString refusal = {};     // the watch cannot run at all (an unknown station in the file)
  QString failure = {};     // the latest pass of some day failed: why
  QDateTime nextPass = {};  // the earliest pass due
  PaceWait wait = {};       // what the site's pace holds a due pass for
  QDateTime now = {};       // a wait or a retry not after it is over: the pass is due
  QDateTime opensAt = {};   // the day is not on sale until then (local clock)
  QString saleTime = {};    // its sale time, HH:MM railway time
};

// The one place where a watch's state is decided.
WatchStatus watchStatus(const WatchPassFacts& facts);
// Of the states of a watch's days, the one its row shows: a failure before
// a wait for the site before quiet hours before running before a day not
// yet on sale, the sooner retry among equals.
bool leadsState(const WatchStatus& a, const WatchStatus& b);

// 运行中, 已暂停, 等待网站, 静默时段, 已结束, 失败, 未开售. A watch in quiet hours is
// best shown as quietHoursNote(until) (core/quiet_hours.h), as the footer says it.
QString watchStateText(WatchState state);
// running, paused, waiting, quiet, ended, failed, not-on-sale: for `watches list`.
QString watchStateWord(WatchState state);

}  // namespace corvaly
