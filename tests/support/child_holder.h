// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Another program holding a lock: a child process that takes it, says
// whether it could, and holds it until it is released or holdMs have
// passed (so that it ends should the test die first). The lock ends with
// the process.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace corvaly::test {

class ChildHolder {
 public:
  ChildHolder(const std::function<bool()>& take, int holdMs) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      const char held = take();
      (void)!::write(fromChild[1], &held, 1);
      pollfd released{toChild[0], POLLIN, 0};
      ::poll(&released, 1, holdMs);
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    release_ = toChild[1];
    char held = 0;
    holding_ = pid_ > 0 && ::read(fromChild[0], &held, 1) == 1 && held;
    ::close(fromChild[0]);
  }
  ~ChildHolder() { release(); }
  ChildHolder(const ChildHolder&) = delete;
  ChildHolder& operator=(const ChildHolder&) = delete;

  bool holding() const { return holding_; }

  // Ends the child, and with it the lock.
  void release() {
    if (pid_ <= 0) return;
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    holding_ = false;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

}  // namespace corvaly::test
