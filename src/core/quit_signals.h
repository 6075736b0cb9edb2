#pragma once
// SIGTERM and SIGINT as a quit request that the interface thread reads like
// any other input: both are blocked in every thread and arrive through a
// signalfd, so no code runs inside a signal handler.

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
