// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fetching a page as bytes over HTTP, on worker threads only. Each call is
// independent: nothing is cached or shared between calls.

#include <string>
#include <vector>

#include "core/fetch_limits.h"
#include "fetch/fetch_failure.h"

namespace corvaly {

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
// address's own host. The Date header of the last answer (after any
// redirect) goes into *dateHeader when given, also when the fetch fails;
// empty when the answer had none.
std::string httpGet(const std::string& address, const std::string& hostName, const FetchLimits& limits = {},
                    const FetchCancel& cancelled = {}, std::string* dateHeader = nullptr);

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
