// SPDX-License-Identifier: GPL-3.0-or-later
// The core tests' main: libcurl is set up before any test starts a thread,
// and the programs the tests start keep their history in a folder of the
// run's own, not the user's.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "fetch/http_fetch.h"

int main(int argc, char** argv) {
  const corvaly::CurlGlobal curl;
  const QTemporaryDir dataHome;
  setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
