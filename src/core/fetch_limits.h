// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What bounds every fetch and how a caller stops one: plain values that the
// settings hold and the fetches take, below the fetching itself.

#include <cstddef>
#include <functional>
#include <string>

namespace corvaly {

inline constexpr size_t kMaxBodyBytes = 32u * 1024u * 1024u;

// Every fetch ends within these and goes through the proxy; all but the cap
// are settings.
struct FetchLimits {
  long connectTimeoutSeconds = 15;
  long lowSpeedBytesPerSecond = 100;  // a transfer averaging less than this
  long lowSpeedSeconds = 30;          // over this long fails
  long pageTimeoutSeconds = 60;       // from the start of the request to the last byte
  size_t maxBodyBytes = kMaxBodyBytes;
  // The proxy every fetch goes through ("socks5h://user:pass@host:port" and
  // the like); empty leaves it to libcurl's reading of the environment
  // (http_proxy, https_proxy, all_proxy, no_proxy). May hold a password:
  // never shown.
  std::string proxy;
};

// Asked while a transfer runs; true aborts it (its fetch throws FetchError).
using FetchCancel = std::function<bool()>;

}  // namespace corvaly
