// SPDX-License-Identifier: GPL-3.0-or-later
// The core tests' main: libcurl is set up before any test starts a thread,
// and the tests, and the programs they start, keep what they write in
// folders of the run's own, not the user's.

#include <gtest/gtest.h>

#include "fetch/http_fetch.h"
#include "support/private_folders.h"

int main(int argc, char** argv) {
  const corvaly::test::PrivateFolders folders;
  const corvaly::CurlGlobal curl;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
