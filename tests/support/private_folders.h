// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HOME and the XDG folders of a test program's own, for as long as it
// lives: whatever the program, or a program it starts, keeps in the user's
// folders (the history, the settings, the watches, caches, sockets) lands
// there and goes with it.

#include <QTemporaryDir>

namespace corvaly::test {

class PrivateFolders {
 public:
  // Ends the program when the folders cannot be made: going on would write
  // into the user's.
  PrivateFolders();
  PrivateFolders(const PrivateFolders&) = delete;
  PrivateFolders& operator=(const PrivateFolders&) = delete;

 private:
  QTemporaryDir root_;
};

}  // namespace corvaly::test
