// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/engine.h"

#include "history/history_recording.h"

namespace corvaly {

// Builds the fetch scheduler and the alert runner at once, and opens the history and the channels
// only when asked. Those two may come in either order: whichever is opened second finds the first
// and connects the recording. An ended alert command, settled deliveries and the retry deadline
// all lead to endIfSettled(), which judges the whole state anew each time.
Engine::Engine(Settings settings, Clock clock, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      startedWith_(settings_),
      clock_(std::move(clock)),
      shared_(std::make_shared<SharedState>()),
      scheduler_(new FetchScheduler(settings_, clock_, this)),
      alerts_(new AlertRunner(QString::fromStdString(settings_.alertCommand), clock_,
                              AlertRunner::kTimeLimitMs, this)) {
  connect(scheduler_, &FetchScheduler::coolDownBegan, this, &Engine::coolDownBegan);
  connect(scheduler_, &FetchScheduler::coolDownsChanged, this, &Engine::coolDownsChanged);
  connect(alerts_, &AlertRunner::failed, this, &Engine::alertFailed);
  connect(alerts_, &AlertRunner::ended, this, &Engine::endIfSettled);
  connect(alerts_, &AlertRunner::raised, this,
          [this](const QString& kind, const QDateTime& time, const QJsonArray& rows) {
            if (kind == QLatin1String("resale")) emit newPosts(time, rows);
          });
  retryDeadline_.setSingleShot(true);
  retryDeadline_.setInterval(kLongestRetryWait);
  connect(&retryDeadline_, &QTimer::timeout, this, [this] {
    // Tried before the check below, since a delivery still waiting for a retry would hold the end
    // back.
    if (channels_) channels_->tryWaitingNow();
    endIfSettled();
  });
}

// The watches go first, so that their last passes and the alerts' last
// words still reach the history; the writer then writes what is queued.
Engine::~Engine() {
  delete savedSearches_;
  delete savedWatches_;
  delete ownRunner_;
  // Goes before alerts_, which is its parent when the caller gave the channels: deleting the
  // parent first would delete it too and leave this pointer dangling.
  delete channels_;
  delete alerts_;
  delete history_;
}

HistoryWriter* Engine::keepHistory() {
  // Without a history file this returns null and sets nothing up, so a call after apply() has
  // named one still opens it.
  if (history_ || settings_.historyFile.isEmpty()) return history_;
  history_ = new HistoryWriter(settings_.historyFile, settings_.historyDays, clock_.now(), this);
  connect(history_, &HistoryWriter::problem, this, &Engine::historyProblem);
  postMemory_ = std::make_shared<HistoryPostMemory>(history_->queue());
  recordAlerts(*alerts_, *history_);
  if (channels_) recordAlerts(*channels_, *history_);
  // A runner opened before the history is caught up with here; one opened later is connected by
  // wireRunner().
  if (runner_) recordPassesOf(runner_->seatWatches());
  return history_;
}

HistoryLeft Engine::leaveHistory() {
  if (!history_) return {};
  history_->flush(HistoryWriter::kLeavingMs);
  const HistoryLeft left = history_->leave();
  return left;
}

std::shared_ptr<ResalePostMemory> Engine::postMemory() { return postMemory_; }

void Engine::recordQuery(const std::string& from, const std::string& to, const std::string& date,
                         const std::vector<RemainingTicketRow>& rows, bool succeeded) {
  // A failed query is recorded too, marked by `succeeded` and timed at this call.
  if (history_)
    history_->record(seatPassOf(historyRoute(from, to, date), rows, succeeded, clock_.now(), "query"));
}

ChannelDelivery& Engine::openChannels() {
  if (channels_) return *channels_;
  channels_ = attachChannels(*alerts_, settings_, clock_);
  wireChannels();
  return *channels_;
}

ChannelDelivery& Engine::openChannels(std::vector<Channel> channels) {
  // Channels already open stay in use, and the ones given here are dropped.
  if (channels_) return *channels_;
  channels_ = new ChannelDelivery(std::move(channels), settings_.fetchLimits, clock_, standardRetryDelays(),
                                  {}, alerts_);
  channels_->listenTo(*alerts_);
  wireChannels();
  return *channels_;
}

void Engine::wireChannels() {
  connect(channels_, &ChannelDelivery::reported, this, &Engine::channelReported);
  connect(channels_, &ChannelDelivery::settled, this, &Engine::endIfSettled);
  if (history_) recordAlerts(*channels_, *history_);
}

SettingsApplied Engine::apply(const Settings& next) {
  // Compared before settings_ is overwritten; afterwards old and new would be equal and no key
  // would be listed for new watches.
  SettingsApplied applied = settingsAppliedBetween(settings_, startedWith_, next);
  settings_ = next;
  alerts_->setCommand(QString::fromStdString(settings_.alertCommand));
  // The window checked the channels before it saved them.
  if (channels_) channels_->useChannels(readChannels(settings_), settings_.fetchLimits);
  // The boards' hosts and limits, as the 搜票 view takes them at once.
  if (savedSearches_) savedSearches_->useSettings(settings_);
  return applied;
}

void Engine::leave() {
  if (channels_) channels_->leave();
}

}  // namespace corvaly
