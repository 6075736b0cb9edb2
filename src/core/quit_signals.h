// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM and SIGINT as a quit request that the event loop reads like any
// other input: both are blocked in every thread and arrive through a
// signalfd, so no code runs inside a signal handler. The desktop program
// holds one for its whole run, corvaly-cli for the length of a watch; they
// stay blocked afterwards, so that a late signal cannot kill a program that
// is already ending.

namespace corvaly {

class QuitSignals {
 public:
  // Blocks both signals for this thread and every thread it starts later,
  // so it must come before any thread starts. Throws std::system_error.
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Readable while a signal waits.
  int fd() const { return fd_; }
  // Takes the waiting signals; their number.
  int take() const;

 private:
  int fd_ = -1;
};

}  // namespace corvaly
