// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/ringer.h"

#include <algorithm>

#include "core/alert_command.h"

namespace corvaly {

// Runs one command again and again while at least one ring is active. start and stop edit the
// rings by key; the timer's tick drops those that have expired, stops the timer when none is left,
// and calls play when a ring is not muted, no process runs and the repeat time has come. All rings
// share one process and one next play time.
Ringer::Ringer(const QString& command, std::optional<QuietHours> quietHours, const Clock& clock,
               QObject* parent)
    : QObject(parent), argv_(splitAlertCommand(command)), quietHours_(quietHours), clock_(clock) {
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &Ringer::tick);
}

Ringer::~Ringer() {
  if (!playing_) return;
  // Disconnected before the kill, so that the handlers set in play cannot run on a Ringer being
  // destroyed.
  playing_->disconnect(this);
  playing_->kill();
  playing_->waitForFinished(1000);
}

void Ringer::setCommand(const QString& command) { argv_ = splitAlertCommand(command); }

void Ringer::start(const QString& key, int minutes, bool inQuietHours) {
  // The same key replaces its old ring: 5 minutes started at 12:00 and again at 12:03 end at
  // 12:08.
  rings_[key] = {clock_.now().addSecs(minutes * 60), inQuietHours};
  // A new hit is heard at once, not at the next repeat.
  nextPlay_ = {};
  timer_.start();
  tick();
}

void Ringer::stop(const QString& key) {
  // Only the ring goes; a play already running is left to finish.
  rings_.erase(key);
  if (rings_.empty()) timer_.stop();
}

void Ringer::tick() {
  const QDateTime now = clock_.now();
  std::erase_if(rings_, [&](const auto& ring) { return ring.second.until <= now; });
  if (rings_.empty()) return timer_.stop();
  const bool quiet = quietHours_ && quietHours_->contains(now);
  const bool heard = std::any_of(rings_.begin(), rings_.end(),
                                 [&](const auto& ring) { return !quiet || ring.second.inQuietHours; });
  if (heard && !playing_ && (!nextPlay_.isValid() || now >= nextPlay_)) play();
}

void Ringer::play() {
  // Set before anything can fail, so a command that cannot run is reported every 5 seconds, not at
  // each tick.
  nextPlay_ = clock_.now().addMSecs(kRepeatMs);
  if (argv_.isEmpty()) return emit cannotPlay(QStringLiteral("ring command: none set"));
  auto* process = new QProcess(this);
  playing_ = process;
  process->setProgram(argv_.front());
  process->setArguments(argv_.mid(1));
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  const auto done = [this, process] {
    process->disconnect(this);
    // This runs inside the process's own signal, so the object may be deleted only later, from the
    // event loop.
    process->deleteLater();
    playing_ = nullptr;
  };
  connect(process, &QProcess::finished, this, done);
  connect(process, &QProcess::errorOccurred, this, [this, process, done](QProcess::ProcessError error) {
    // After other errors, such as a crash, finished still comes and cleans up; after FailedToStart
    // it does not.
    if (error != QProcess::FailedToStart) return;
    const QString message =
        QStringLiteral("ring command: cannot run \"%1\": %2").arg(process->program(), process->errorString());
    done();
    emit cannotPlay(message);
  });
  process->start();
}

}  // namespace corvaly
