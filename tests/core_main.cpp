// The core tests' main: libcurl is set up before any test starts a thread.

#include <gtest/gtest.h>

#include "fetch/http_fetch.h"

int main(int argc, char** argv) {
  const corvaly::CurlGlobal curl;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
