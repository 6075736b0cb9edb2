// SPDX-License-Identifier: GPL-3.0-or-later
// One libFuzzer target per check; CORVALY_FUZZ_CHECK names it. A broken
// promise escapes as an exception, which libFuzzer reports as a crash and
// saves the input for.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer gives no other place to keep a check across inputs.
  static const corvaly::fuzz::Check check = corvaly::fuzz::makeCheck(CORVALY_FUZZ_CHECK);
  check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
