// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's alert command: a program of their own that gets each alert (a
// seat-watch hit, new transfer posts) as one JSON object on its standard
// input and forwards it wherever they like. It is run directly, never
// through a shell, one alert at a time.

#include <QJsonArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <deque>

#include "core/clock.h"

namespace corvaly {

// The program and its arguments: the text split at blanks (spaces, tabs), no
// quoting, nothing added. Empty when the text holds nothing but blanks.
QStringList splitAlertCommand(const QString& command);

// The alert as the command reads it: {"kind", "time" (yyyy-MM-dd HH:mm:ss),
// "rows": [objects keyed by field name]}, on one line.
QByteArray alertJson(const QString& kind, const QDateTime& time, const QJsonArray& rows);

// Runs the alert command for each alert, one at a time, in the order they
// came. Never waits for the command: alert() returns at once, and a run that
// has not ended after the time limit is killed with everything it started.
// A failure (no such program, a non-zero status, killed) is reported by the
// signal failed() and ends nothing else.
class AlertRunner : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTimeLimitMs = 10000;
  // Alerts waiting beyond this are dropped (and reported): a command that
  // keeps running to its limit must not pile them up without end.
  static constexpr size_t kMostWaiting = 16;

  AlertRunner(const QString& command, const Clock& clock, int timeLimitMs = kTimeLimitMs,
              QObject* parent = nullptr);
  ~AlertRunner() override;

  bool configured() const { return !argv_.isEmpty(); }
  // Alerts from now on run this command; a run under way ends as it would.
  void setCommand(const QString& command);
  // Nothing running and nothing waiting.
  bool idle() const { return !running_ && waiting_.empty(); }
  // Tells raised() of every alert; runs the command when one is set.
  void alert(const QString& kind, const QJsonArray& rows);

 signals:
  // Each alert as it comes, command or not: the alert channels deliver it.
  void raised(const QString& kind, const QDateTime& time, const QJsonArray& rows);
  void failed(const QString& message);
  // Each run's end, whatever its outcome.
  void ended();
  // What became of one alert's run: `failure` empty when it ran well, or why
  // not (also an alert dropped unrun).
  void commandEnded(const QString& kind, const QDateTime& time, const QString& failure);

 private:
  void startNext();
  void onFinished(int exitCode, QProcess::ExitStatus status);
  void onError(QProcess::ProcessError error);
  void finish(const QString& failure);

  struct Waiting {
    QString kind;
    QDateTime time;
    QByteArray input;
  };

  QStringList argv_;
  const Clock& clock_;
  int timeLimitMs_;
  std::deque<Waiting> waiting_;
  QString runningKind_;
  QDateTime runningTime_;
  QProcess* running_ = nullptr;
  bool killed_ = false;
  QTimer limit_;
};

}  // namespace corvaly
