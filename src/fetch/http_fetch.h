// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fetching a page as bytes over HTTP, on worker threads only. Each call is
// independent: nothing is cached or shared between calls.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "fetch/fetch_failure.h"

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

// libcurl's process-wide set-up, which must run before any thread starts:
// one in main of every program that fetches. It also keeps large blocks out
// of the allocator's arenas (see http_fetch.cpp).
class CurlGlobal {
 public:
  CurlGlobal();
  ~CurlGlobal();
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
};

// Fixed browser-like GET; throws FetchError on any failure, an HTTP error
// status (RefusedBySite) and a transfer that did not complete included. hostName is kept for
// the callers' sake and never sent: the Host header always names the
// address's own host.
std::string httpGet(const std::string& address, const std::string& hostName, const FetchLimits& limits = {},
                    const FetchCancel& cancelled = {});

// Plain download: "" for an empty address, with no connection; the address
// normalised as below; the status is not examined, so an error page's body
// comes back. Throws FetchError when the address cannot be opened, when the
// transfer does not complete within the limits, when the body passes the cap
// or when it is cancelled.
std::string downloadText(const std::string& address, const FetchLimits& limits = {},
                         const FetchCancel& cancelled = {});

// A request that tells a service something rather than asks for a page.
struct HttpRequest {
  std::string method = "POST";  // POST or PUT with the body; GET without
  std::string address;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
};

struct HttpAnswer {
  long status = 0;
  std::string body;
};

// Sends the request through the proxy and within the limits, redirects not
// followed (they would drop the body). Any status comes back with its body,
// capped as pages are; throws FetchError when no complete answer came or it
// was cancelled. The message names the address: callers whose address holds
// a secret replace it.
HttpAnswer httpSend(const HttpRequest& request, const FetchLimits& limits = {},
                    const FetchCancel& cancelled = {});

// The address downloadText asks for: unchanged when it begins with "http://"
// or "https://" in any case, else with "http://" put in front.
std::string normalizeDownloadAddress(const std::string& address);

}  // namespace corvaly
