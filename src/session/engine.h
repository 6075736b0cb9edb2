// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine both programs drive: the settings in effect, the clock, the
// scheduler of automatic fetching, the leaving, the alert command and the
// alert channels, the history writer, the watches with their runner and the
// resale collections' memory of posts. A program builds one before any
// window or command runs, subscribes to its signals and draws or prints
// what they say; what is recorded in the history of a pass, a hit or a
// delivery is wired here, once, whoever listens.
//
// Parts that the programs open at different moments are opened by name:
// the history and the channels as each program keeps them, the saved
// watch list (the window) or a runner of the watches given (the command
// line). Defined in engine.cpp and engine_watches.cpp.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/alert_command.h"
#include "core/clock.h"
#include "core/settings.h"
#include "core/shared_state.h"
#include "fetch/fetch_scheduler.h"
#include "history/history_writer.h"
#include "notify/channel_delivery.h"
#include "session/setting_effects.h"
#include "watch/saved_watch_list.h"
#include "watch/watch_runner.h"

namespace corvaly {

class ResalePostMemory;

// How a run of the watches ends (see Engine::endWatches).
enum class WatchesEnd {
  Quit,          // a quit signal: deliveries in flight are cancelled, none is tried again
  AfterRetries,  // a failed delivery of the last hit's alert has its retries, up to kLongestRetryWait
  Now,           // no delivery is tried again
};

class Engine : public QObject {
  Q_OBJECT
 public:
  // The scheduler and the alert command start with these settings; nothing
  // is fetched and no file is touched until a part is opened.
  Engine(Settings settings, Clock clock, QObject* parent = nullptr);
  ~Engine() override;

  const Settings& settings() const { return settings_; }
  // As read at start: what the pace, the quiet hours and the history keep
  // until the next start.
  const Settings& startedWith() const { return startedWith_; }
  const Clock& clock() const { return clock_; }
  const SharedStatePtr& sharedState() const { return shared_; }
  FetchScheduler& scheduler() { return *scheduler_; }
  const FetchScheduler& scheduler() const { return *scheduler_; }
  AlertRunner& alerts() { return *alerts_; }
  // None until the channels are opened.
  ChannelDelivery* channels() { return channels_; }
  // None while no history is kept.
  HistoryWriter* history() { return history_; }

  // The history named by the settings, if any, from now on: every pass,
  // hit, alert and delivery is recorded in it. Once; later calls change nothing.
  HistoryWriter* keepHistory();
  // Writes what is queued within the writer's time for leaving and lets go
  // of it: what it could not write comes back. Nothing without a history.
  HistoryLeft leaveHistory();

  // The alert channels of the settings, as the window keeps them: a fault
  // in their sections, or a file that shows their secrets to other users,
  // is said by alertFailed() once the caller's loop runs, and leaves no
  // channel (or every channel) in use.
  ChannelDelivery& openChannels();
  // These channels, read and judged by the caller.
  ChannelDelivery& openChannels(std::vector<Channel> channels);

  // The saved watch list at `path`, read and its running watches started.
  // Once: a second call returns the same list.
  SavedWatchList& openSavedWatches(const QString& path, std::function<double()> jitter = randomJitter());
  SavedWatchList* savedWatches() { return savedWatches_; }
  // A runner for watches not kept in a list (and for a list another
  // program edits, which the caller follows). Once, like the list.
  WatchRunner& openWatchRunner();
  // The runner of whichever was opened; none before.
  const WatchRunner* watchRunner() const { return runner_; }
  // No further hit is told or alerted; the running watches (of the list or
  // the own runner) stop and their passes in flight end by themselves
  // (settled() of the runner).
  void stopWatches();

  // How long a run that ends after its hit waits for an alert's failed
  // deliveries to be tried again: about the standard retries (10 s, 1 min,
  // 5 min). A delivery still waiting then makes its last try at once.
  static constexpr std::chrono::minutes kLongestRetryWait{6};
  // Ends a run of the watches: watchesEnded() follows once the passes in
  // flight have let go of their workers and the alert of the last hit has
  // run and reached its channels or failed. A second call does not wait for
  // the alert command.
  void endWatches(WatchesEnd how);
  // endWatches() has been called.
  bool watchesEnding() const { return watchesStopped_; }
  // The run waits for a failed delivery's next tries.
  bool waitingForRetries() const { return retryDeadline_.isActive(); }

  // What the collections remember of the posts they have seen: kept in the
  // history, or nowhere (each post is new to each run) without one.
  std::shared_ptr<ResalePostMemory> postMemory();

  // A user's query of remaining tickets has ended: its rows go into the history.
  void recordQuery(const std::string& from, const std::string& to, const std::string& date,
                   const std::vector<RemainingTicketRow>& rows, bool succeeded);

  // From now on the alert command, the channels and whatever is set up
  // anew run with `next`; the rest keeps what it started with. Says which
  // of the changed keys wait for new watches or the next start.
  SettingsApplied apply(const Settings& next);

  // The program is leaving: deliveries waiting for their next try are told
  // as not sent while the history can still keep that, the ones in flight
  // are cancelled.
  void leave();

 signals:
  // Hits of a running watch; its alert has been raised.
  void hitsFound(const corvaly::SeatWatchJob& job, const std::vector<corvaly::SeatHit>& hits);
  void passEnded(const corvaly::SeatWatchJob& job, bool succeeded, const QString& error);
  // A site refuses callers for a while, or the list of such sites changed.
  void coolDownBegan(const QString& host, int status, const QDateTime& until);
  void coolDownsChanged();
  // A delivery to an alert channel ended or failed, as each attempt goes.
  void channelReported(const corvaly::ChannelReport& report);
  // The alert command failed, or the channels could not be set up.
  void alertFailed(const QString& message);
  // The history could not be written or read.
  void historyProblem(const QString& message);
  // A run ended by endWatches() has settled.
  void watchesEnded();
  // A collection showed posts not seen before; their alert has been raised.
  // The rows as the alert carries them.
  void newPosts(const QDateTime& time, const QJsonArray& rows);

 private:
  SeatWatchJob watchSetup() const;
  void wireChannels();
  // Records the passes of every watch the list runs now or starts later.
  void recordPassesOf(const SeatWatchList& list);
  // Passes told and recorded, whichever runner runs them.
  void wireRunner(const WatchRunner& runner);
  void hitsOf(const SeatWatchJob& job, const std::vector<SeatHit>& hits);
  void endIfSettled();

  Settings settings_;
  const Settings startedWith_;
  const Clock clock_;
  const SharedStatePtr shared_;
  FetchScheduler* const scheduler_;
  AlertRunner* const alerts_;
  ChannelDelivery* channels_ = nullptr;
  HistoryWriter* history_ = nullptr;
  std::shared_ptr<ResalePostMemory> postMemory_;
  SavedWatchList* savedWatches_ = nullptr;
  WatchRunner* ownRunner_ = nullptr;     // for watches kept in no list
  const WatchRunner* runner_ = nullptr;  // the list's, or the own one
  bool watchesStopped_ = false;
  bool endHurried_ = false;  // ended a second time
  QTimer retryDeadline_;
};

}  // namespace corvaly
