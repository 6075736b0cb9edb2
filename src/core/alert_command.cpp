// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/alert_command.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace corvaly {

namespace {

// Ends the run's process group: a script's own children go with it.
void killGroup(const QProcess& process) {
  const qint64 pid = process.processId();
  if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace

QStringList splitAlertCommand(const QString& command) {
  return command.split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
}

QByteArray alertJson(const QString& kind, const QDateTime& time, const QJsonArray& rows) {
  const QJsonObject object{{QStringLiteral("kind"), kind},
                           {QStringLiteral("time"), time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                           {QStringLiteral("rows"), rows}};
  return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

AlertRunner::AlertRunner(const QString& command, const Clock& clock, int timeLimitMs, QObject* parent)
    : QObject(parent), argv_(splitAlertCommand(command)), clock_(clock), timeLimitMs_(timeLimitMs) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] {
    if (!running_) return;
    killed_ = true;
    killGroup(*running_);
  });
}

AlertRunner::~AlertRunner() {
  if (!running_) return;
  running_->disconnect(this);
  killGroup(*running_);
  running_->waitForFinished(1000);
}

void AlertRunner::setCommand(const QString& command) { argv_ = splitAlertCommand(command); }

void AlertRunner::alert(const QString& kind, const QJsonArray& rows) {
  const QDateTime time = clock_.now();
  emit raised(kind, time, rows);
  if (!configured()) return;
  if (waiting_.size() >= kMostWaiting) {
    const QString failure =
        QStringLiteral("alert command: %1 alerts already waiting, this one dropped").arg(kMostWaiting);
    emit failed(failure);
    emit commandEnded(kind, time, failure);
    return;
  }
  waiting_.push_back({kind, time, alertJson(kind, time, rows)});
  startNext();
}

void AlertRunner::startNext() {
  if (running_ || waiting_.empty()) return;
  // The command was taken away while these waited.
  if (!configured()) return waiting_.clear();
  const QByteArray input = std::move(waiting_.front().input);
  runningKind_ = waiting_.front().kind;
  runningTime_ = waiting_.front().time;
  waiting_.pop_front();

  auto* process = new QProcess(this);
  running_ = process;
  process->setProgram(argv_.front());
  process->setArguments(argv_.mid(1));
  // Standard output is the command line's record stream: nothing of the
  // command's may land there. Its error output is the user's to read.
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->setStandardOutputFile(QProcess::nullDevice());
  // A group of its own, so that a time-out ends the command's children too
  // and a Ctrl-C at the terminal leaves a running alert to finish; none of
  // the signals that the command line holds back for itself.
  process->setChildProcessModifier([] {
    ::setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
  });
  connect(process, &QProcess::finished, this, &AlertRunner::onFinished);
  connect(process, &QProcess::errorOccurred, this, &AlertRunner::onError);
  killed_ = false;
  process->start();
  if (running_ != process) return;  // it failed to start and onError has ended it
  limit_.start(timeLimitMs_);
  process->write(input);
  process->closeWriteChannel();
}

void AlertRunner::onError(QProcess::ProcessError error) {
  if (error != QProcess::FailedToStart || !running_) return;
  finish(QStringLiteral("alert command: cannot run \"%1\": %2").arg(running_->program(), running_->errorString()));
}

void AlertRunner::onFinished(int exitCode, QProcess::ExitStatus status) {
  // The command may have been changed since this run started.
  const QString program = running_->program();
  if (killed_)
    finish(QStringLiteral("alert command: \"%1\" did not end within %2 s and was killed")
               .arg(program)
               .arg(timeLimitMs_ / 1000.0));
  else if (status == QProcess::CrashExit)
    finish(QStringLiteral("alert command: \"%1\" ended by a signal").arg(program));
  else if (exitCode != 0)
    finish(QStringLiteral("alert command: \"%1\" exited with status %2").arg(program).arg(exitCode));
  else
    finish({});
}

void AlertRunner::finish(const QString& failure) {
  limit_.stop();
  running_->disconnect(this);
  running_->deleteLater();
  running_ = nullptr;
  if (!failure.isEmpty()) emit failed(failure);
  emit commandEnded(runningKind_, runningTime_, failure);
  emit ended();
  startNext();
}

}  // namespace corvaly
