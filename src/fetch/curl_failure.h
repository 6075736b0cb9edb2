// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kind of a transfer's failure, from libcurl's result and what it saw of
// the connection.

#include <curl/curl.h>

#include "fetch/fetch_failure.h"

namespace corvaly {

// What `code` (not CURLE_OK) means for the transfer on `easy`. A time-out
// before any connection was made is CouldNotConnect, after it TooSlow; an
// error status is RefusedBySite with that status.
FetchFailure curlFailure(CURL* easy, CURLcode code);

}  // namespace corvaly
