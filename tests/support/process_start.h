// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// clang 14's thread checker aborts in the child that QProcess starts (it
// cannot follow Qt's clone), so in a thread-checked build the tests that
// start a program are skipped; the other builds run them.

#include "core/thread_checked.h"

namespace corvaly::test {

#ifdef CORVALY_THREAD_CHECKED
inline constexpr bool kProgramsCannotStart = true;
#else
inline constexpr bool kProgramsCannotStart = false;
#endif
inline constexpr const char* kProgramsCannotStartWhy = "the thread checker cannot follow a started program";

}  // namespace corvaly::test
