// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Delivery of alerts to the alert channels: each alert goes to every
// enabled channel at once, each attempt on a thread of its own, through the
// proxy and within the fetch limits. An attempt counts only when the
// service's own rule says the alert arrived; a failed one is tried again
// after each of the retry delays, then reported as failed. A channel that
// keeps failing holds up nothing: not the alert's other channels, not the
// watch, not leaving (an attempt in flight is cancelled and its thread ends
// within a moment).

#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/alert_command.h"
#include "core/clock.h"
#include "core/settings.h"
#include "notify/alert_message.h"
#include "notify/channel_config.h"
#include "notify/channel_send.h"

namespace corvaly {

// How long a failed delivery waits before its next try, one entry per try.
std::vector<std::chrono::seconds> standardRetryDelays();

// Calls fire on the interface thread after the delay; the delivery's own
// QTimer unless a test holds the time.
using RetryWait = std::function<void(std::chrono::seconds delay, std::function<void()> fire)>;

struct ChannelReport {
  QString channel;
  QString type;
  bool arrived = false;
  bool final = true;  // no further try follows
  int tries = 1;
  QString reason;  // why it failed; never holds a secret
  std::chrono::seconds nextTryIn{0};
  QString alertKind;  // of the alert delivered
  QDateTime alertTime;
  QString alertWatch;  // the saved watch whose hits it carried; empty for others

  // "alert channel "NAME" (TYPE): ..." on one line.
  QString text() const;
};

class ChannelDelivery : public QObject {
  Q_OBJECT
 public:
  ChannelDelivery(std::vector<Channel> channels, FetchLimits limits, const Clock& clock,
                  std::vector<std::chrono::seconds> retryDelays = standardRetryDelays(), RetryWait wait = {},
                  QObject* parent = nullptr);
  ~ChannelDelivery() override;  // cancels the attempts in flight and waits for their threads

  const std::vector<Channel>& channels() const { return channels_; }
  // Alerts from now on go to these channels; deliveries under way keep
  // their channel. Every attempt from now on keeps these limits.
  void useChannels(std::vector<Channel> channels, FetchLimits limits);
  // Delivers every alert the runner raises.
  void listenTo(const AlertRunner& runner);
  // To every enabled channel.
  void deliver(const QString& kind, const QDateTime& time, const QJsonArray& rows);
  // To the channels given, enabled or not.
  void deliverTo(const std::vector<Channel>& channels, const AlertMessage& message);
  // An attempt is in flight.
  bool busy() const { return !threads_.empty(); }
  // A delivery that failed waits for its next try.
  bool waitingToRetry() const { return !waiting_.empty(); }
  // Every delivery waiting for its next try makes it now, and no try
  // follows: for a caller that cannot wait out the whole schedule.
  void tryWaitingNow();
  // No further try: every delivery waiting for one is reported as failed,
  // not sent, with the reason of its last try.
  void stopRetrying();
  // The program is leaving: no further try, and the attempts in flight are
  // cancelled (their threads end within a moment). Each delivery that does
  // not arrive is reported as failed, not sent; settled() follows.
  void leave();

 signals:
  // After every attempt.
  void reported(const corvaly::ChannelReport& report);
  // The text of each final failure.
  void failed(const QString& message);
  // The last attempt in flight has ended.
  void settled();

 private:
  struct Delivery {
    Channel channel;
    AlertMessage message;
    int tries = 0;
    QString lastFailure;
  };
  void attempt(Delivery delivery);
  void attemptEnded(Delivery delivery, const DeliveryAttempt& outcome);

  std::vector<Channel> channels_;
  FetchLimits limits_;
  const Clock& clock_;
  std::vector<std::chrono::seconds> retryDelays_;
  RetryWait wait_;
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
  std::set<QThread*> threads_;
  std::map<int, Delivery> waiting_;  // for their next try, by number
  int nextWaitingNumber_ = 0;
};

// The desktop's alert channels: read from the settings, delivering what the
// runner raises, owned by it. A fault in their settings and a settings file
// that shows their secrets to other users reach the runner's failed(); each
// delivery's outcome is reported().
ChannelDelivery* attachChannels(AlertRunner& runner, const Settings& settings, const Clock& clock);

}  // namespace corvaly
