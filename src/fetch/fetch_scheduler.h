// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one scheduler of automatic fetching in a program run: every seat watch
// pass and every resale collection pass asks it for a turn at the page's
// host and goes when granted; queries the user starts go at once. Every one
// of them fetches through a PacedFetch it hands out, which counts each
// request, answer, refusal and failed connection here. Lives on the
// interface thread and wakes itself when the next turn or the end of a
// cool-down is due. The time comes from the clock; a wait the scheduler has
// sat out counts as passed also when the clock is fixed, as it is for the
// command line's --now.

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/clock.h"
#include "fetch/pace_schedule.h"
#include "fetch/paced_fetch.h"

namespace corvaly {

struct Settings;

// The Date header of a host's latest answer and when it came by the clock:
// how far the site's clock runs from ours.
struct SiteDate {
  std::string header;
  QDateTime receivedAt;
};

class FetchScheduler : public QObject {
  Q_OBJECT
 public:
  // The clock must outlive the scheduler.
  FetchScheduler(int maxRequestsPerMinute, std::optional<QuietHours> quietHours, const Clock& clock,
                 QObject* parent = nullptr);
  FetchScheduler(const Settings& settings, const Clock& clock, QObject* parent = nullptr);
  ~FetchScheduler() override;

  // An automatic request to the address's host waits for its turn: `go`
  // runs once it is granted, never within this call, with the fetch that
  // takes the turn; `waitChanged` runs whenever what it waits for changes,
  // with None just before `go`. Each page of a fetch is a turn of its own; a
  // further page names the first page's turn as `continues` and goes before
  // the turns asked after that.
  PaceTurn waitForTurn(const std::string& address, std::function<void(PacedFetch)> go,
                       std::function<void(const PaceWait&)> waitChanged = {}, PaceTurn continues = 0);
  // The turn is given up; neither of its calls runs any more.
  void withdraw(PaceTurn turn);

  // The fetch of the queries the user starts: each request goes at once,
  // outside the turns, and counts against its host's budget.
  PacedFetch fetchAtOnce() const { return PacedFetch(inbox_, false); }

  // What the fetches tell: pages that went outside a turn, and how a page
  // from the address's host ended (nothing when it came).
  void sent(const std::string& address, int requests = 1);
  // dateHeader: the answer's Date header, empty when it had none.
  void answered(const std::string& address, const std::optional<FetchFailure>& failure,
                const std::string& dateHeader = {});

  // What a fetch from the address's host would wait for now.
  PaceWait waitFor(const std::string& address) const;
  // Every host cooling down now, by name.
  std::vector<std::pair<std::string, HostCoolDown>> coolDowns() const;
  // The Date of the latest answer from the address's host that had one.
  std::optional<SiteDate> siteDate(const std::string& address) const;
  // That of every host, by name.
  const std::map<std::string, SiteDate>& siteDates() const { return siteDates_; }
  // The budget of automatic requests per minute, of each host.
  int maxRequestsPerMinute() const { return schedule_.maxRequestsPerMinute(); }

  // Grants every turn that is due and tells the others what they wait for;
  // the scheduler's timer calls it, tests may call it after moving the clock.
  void step();

 signals:
  // The host refused and cools down until `until`; `status` is the refusing
  // status, 0 after connections failed.
  void coolDownBegan(const QString& host, int status, const QDateTime& until);
  // A cool-down began or ended.
  void coolDownsChanged();
  // Quiet hours hold turns that are due; fetching resumes at `resumes`.
  void quietHoursHeld(const QDateTime& resumes);
  // An answer from the host told its Date.
  void siteDateChanged(const QString& host);

 private:
  struct Asked {
    std::function<void(PacedFetch)> go;
    std::function<void(const PaceWait&)> waitChanged;
    PaceWait wait;
  };
  void wakeForNextStep();
  void woken();
  // The clock's time, or the end of the last wait sat out when that is later.
  QDateTime now() const;

  const Clock& clock_;
  PaceSchedule schedule_;
  std::unordered_map<PaceTurn, Asked> asked_;    // waiting
  std::unordered_map<PaceTurn, Asked> granted_;  // granted in this step, not yet gone
  std::size_t coolingHosts_ = 0;
  bool quietHeld_ = false;  // told already
  QTimer wake_;
  QDateTime wakeAt_;   // what wake_ waits for
  QDateTime waited_;   // the end of the last wait sat out
  std::map<std::string, SiteDate> siteDates_;  // by host
  std::shared_ptr<PaceInbox> inbox_ = std::make_shared<PaceInbox>(*this);
};

}  // namespace corvaly
