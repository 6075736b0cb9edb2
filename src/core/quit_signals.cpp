// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/quit_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace corvaly {

namespace {

// Turns SIGTERM and SIGINT into data on a descriptor. The constructor blocks this set and opens a
// signalfd on it, take() empties that, and the destructor closes it but leaves both blocked.
sigset_t quitSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

QuitSignals::QuitSignals() {
  const sigset_t set = quitSet();
  // Blocking comes first: an unblocked signal would take its default action instead of waiting for
  // the descriptor.
  if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr))
    throw std::system_error(error, std::generic_category(), "pthread_sigmask");
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
}

QuitSignals::~QuitSignals() { close(fd_); }

int QuitSignals::take() const {
  // Equal pending signals merge, so two quick SIGINTs may count as one.
  int count = 0;
  signalfd_siginfo info;
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) ++count;
  return count;
}

}  // namespace corvaly
