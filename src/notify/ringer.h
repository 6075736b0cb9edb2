// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loud alert of a watch's hit: the ring command (by default the
// desktop's sound-theme player) run again and again, for each notice that
// rings, until the notice is acknowledged or its minutes pass. Quiet hours
// mute a notice's ring unless it was started to ring in them too. The
// command is run directly, never through a shell, one play at a time.

#include <QDateTime>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <map>
#include <optional>

#include "core/clock.h"
#include "core/quiet_hours.h"

namespace corvaly {

class Ringer : public QObject {
  Q_OBJECT
 public:
  // A play starts this long after the last one started, or when it ends if
  // it runs longer.
  static constexpr int kRepeatMs = 5000;
  // How often the timer looks whether a play is due.
  static constexpr int kTickMs = 1000;

  Ringer(const QString& command, std::optional<QuietHours> quietHours, const Clock& clock,
         QObject* parent = nullptr);
  ~Ringer() override;

  void setCommand(const QString& command);
  // Rings for `key` from now for `minutes`; a notice ringing already rings
  // on from now.
  void start(const QString& key, int minutes, bool inQuietHours);
  // The notice was acknowledged: its ring ends.
  void stop(const QString& key);
  bool ringing() const { return !rings_.empty(); }
  // A play's command runs now.
  bool playing() const { return playing_ != nullptr; }
  // What the timer does: ends the rings whose time has passed, then plays
  // when one is due and not muted.
  void tick();

 signals:
  // The command could not be run (no such program, or none set): whoever
  // shows the notice may sound the bell in its place.
  void cannotPlay(const QString& message);

 private:
  void play();

  struct Ring {
    QDateTime until;
    bool inQuietHours;
  };

  QStringList argv_;
  std::optional<QuietHours> quietHours_;
  const Clock& clock_;
  std::map<QString, Ring> rings_;
  QDateTime nextPlay_;
  QProcess* playing_ = nullptr;
  QTimer timer_;
};

}  // namespace corvaly
