// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A full disk, made small: `write` runs in a child process that may not
// make any file larger than `bytes` (the signal for that ignored, so that a
// write only fails, as on a full disk).

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace corvaly::test {

enum class LimitedWrite { Refused, Succeeded, Crashed };

// `write` returns false, or throws, for a write that failed.
inline LimitedWrite writeUnderFileSizeLimit(rlim_t bytes, const std::function<bool()>& write) {
  const pid_t child = fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool written = false;
    try {
      written = write();
    } catch (...) {
    }
    _exit(written ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return LimitedWrite::Crashed;
  return WEXITSTATUS(status) == 0 ? LimitedWrite::Succeeded : LimitedWrite::Refused;
}

}  // namespace corvaly::test
