// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libcurl's process-wide set-up for a test program that fetches: it must run
// before any thread starts, so a Qt test calls this from its initMain (which
// runs before the application object) and keeps it to the end of the program.

#include "fetch/http_fetch.h"

namespace corvaly::test {

inline void setUpCurl() { static const CurlGlobal curl; }

}  // namespace corvaly::test
