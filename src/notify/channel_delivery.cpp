// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/channel_delivery.h"

#include <QTimer>

#include "notify/channel_send.h"

namespace corvaly {

using namespace std::chrono_literals;

// Sends alerts to channels on worker threads and keeps the state of the retries on the thread this
// object lives in. deliver() picks the enabled channels, deliverTo() starts one attempt() for
// each, and attempt() runs sendAlert() on a new thread. When that thread finishes, attemptEnded()
// reports the outcome and, after a failure with a delay left, parks the delivery in waiting_ until
// wait_ calls back into attempt(). threads_ holds the attempts in flight and waiting_ the
// deliveries between two tries.
std::vector<std::chrono::seconds> standardRetryDelays() { return {10s, 60s, 300s}; }

namespace {

constexpr const char* kNotSent = "not sent, the program is ending";

}  // namespace

QString ChannelReport::text() const {
  const QString who = QStringLiteral("alert channel \"%1\" (%2): ").arg(channel, type);
  if (arrived) return who + QStringLiteral("delivered");
  if (!final)
    return who + QStringLiteral("failed: %1; trying again in %2 s").arg(reason).arg(nextTryIn.count());
  // A first try is the last one when no retry delay is left, as after stopRetrying(); the count is
  // then left out.
  if (tries == 1) return who + QStringLiteral("failed: %1").arg(reason);
  return who + QStringLiteral("failed after %1 tries: %2").arg(tries).arg(reason);
}

ChannelDelivery::ChannelDelivery(std::vector<Channel> channels, FetchLimits limits, const Clock& clock,
                                 std::vector<std::chrono::seconds> retryDelays, RetryWait wait,
                                 QObject* parent)
    : QObject(parent),
      channels_(std::move(channels)),
      limits_(std::move(limits)),
      clock_(clock),
      retryDelays_(std::move(retryDelays)),
      wait_(std::move(wait)) {
  if (!wait_)
    wait_ = [this](std::chrono::seconds delay, std::function<void()> fire) {
      // With this as the context, a timer that is still pending when the object dies never fires.
      QTimer::singleShot(delay, this, std::move(fire));
    };
}

ChannelDelivery::~ChannelDelivery() {
  // Set before the waits below: each worker polls this flag through sendAlert(), and without it
  // leaving would last as long as the slowest attempt.
  cancelled_->store(true);
  for (QThread* thread : threads_) {
    thread->wait();
    // The finished handlers of these threads can no longer run once this object is going, so
    // nothing else deletes them.
    delete thread;
  }
}

void ChannelDelivery::useChannels(std::vector<Channel> channels, FetchLimits limits) {
  channels_ = std::move(channels);
  limits_ = std::move(limits);
}

void ChannelDelivery::listenTo(const AlertRunner& runner) {
  connect(&runner, &AlertRunner::raised, this, &ChannelDelivery::deliver);
}

void ChannelDelivery::deliver(const QString& kind, const QDateTime& time, const QJsonArray& rows) {
  std::vector<Channel> enabled;
  for (const Channel& channel : channels_)
    if (channel.enabled) enabled.push_back(channel);
  deliverTo(enabled, alertMessage(kind, time, rows));
}

void ChannelDelivery::deliverTo(const std::vector<Channel>& channels, const AlertMessage& message) {
  for (const Channel& channel : channels) attempt({channel, message, 0, {}});
}

void ChannelDelivery::attempt(Delivery delivery) {
  ++delivery.tries;
  auto outcome = std::make_shared<DeliveryAttempt>();
  QThread* thread = QThread::create([channel = delivery.channel, message = delivery.message,
                                     now = clock_.now(), limits = limits_, cancelled = cancelled_, outcome] {
    *outcome = sendAlert(channel, message, now, limits, [cancelled] { return cancelled->load(); });
  });
  threads_.insert(thread);
  connect(thread, &QThread::finished, this, [this, thread, outcome, delivery = std::move(delivery)] {
    thread->wait();
    threads_.erase(thread);
    thread->deleteLater();
    attemptEnded(delivery, *outcome);
    if (threads_.empty()) emit settled();
  });
  thread->start();
}

void ChannelDelivery::attemptEnded(Delivery delivery, const DeliveryAttempt& outcome) {
  const bool arrived = outcome.arrived;
  // Cancelled only by leaving.
  const QString failure = outcome.cancelled ? QString::fromLatin1(kNotSent) : outcome.reason;
  ChannelReport report{delivery.channel.name,
                       QString::fromLatin1(delivery.channel.typeName()),
                       arrived,
                       true,
                       delivery.tries,
                       failure,
                       {},
                       delivery.message.kind,
                       delivery.message.time,
                       delivery.message.watch};
  const size_t retriesDone = static_cast<size_t>(delivery.tries - 1);
  if (!arrived && retriesDone < retryDelays_.size()) {
    report.final = false;
    report.nextTryIn = retryDelays_[retriesDone];
    const int number = nextWaitingNumber_++;
    delivery.lastFailure = failure;
    waiting_.emplace(number, std::move(delivery));
    wait_(report.nextTryIn, [this, number] {
      const auto found = waiting_.find(number);
      if (found == waiting_.end()) return;
      Delivery next = std::move(found->second);
      waiting_.erase(found);
      attempt(std::move(next));
    });
  }
  emit reported(report);
  if (!arrived && report.final) emit failed(report.text());
}

void ChannelDelivery::stopRetrying() {
  std::map<int, Delivery> dropped;
  dropped.swap(waiting_);
  retryDelays_.clear();
  for (const auto& [number, delivery] : dropped) {
    const ChannelReport report{
        delivery.channel.name,
        QString::fromLatin1(delivery.channel.typeName()),
        false,
        true,
        delivery.tries,
        QStringLiteral("%1; the last try failed: %2").arg(QLatin1String(kNotSent), delivery.lastFailure),
        {},
        delivery.message.kind,
        delivery.message.time,
        delivery.message.watch};
    emit reported(report);
    emit failed(report.text());
  }
}

void ChannelDelivery::tryWaitingNow() {
  std::map<int, Delivery> due;
  due.swap(waiting_);  // their held waits now find nothing
  retryDelays_.clear();
  for (auto& [number, delivery] : due) attempt(std::move(delivery));
}

void ChannelDelivery::leave() {
  cancelled_->store(true);
  stopRetrying();
}

ChannelDelivery* attachChannels(AlertRunner& runner, const Settings& settings, const Clock& clock) {
  QStringList faults;
  std::vector<Channel> channels;
  try {
    channels = readChannels(settings);
    if (const std::string warning = secretsExposedWarning(settings, channels); !warning.empty())
      faults << QString::fromStdString(warning);
  } catch (const SettingsError& e) {
    // When readChannels() throws, channels stays empty, and the delivery below is still created
    // and connected.
    faults << QString::fromStdString(e.what()) + QStringLiteral("; no alert channel is used");
  }
  auto* delivery = new ChannelDelivery(std::move(channels), settings.fetchLimits, clock,
                                       standardRetryDelays(), {}, &runner);
  delivery->listenTo(runner);
  // After whoever shows the runner's failures has connected to it.
  for (const QString& fault : faults)
    QTimer::singleShot(0, &runner, [&runner, fault] { emit runner.failed(fault); });
  return delivery;
}

}  // namespace corvaly
