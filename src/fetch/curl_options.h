// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The libcurl settings every transfer of ours shares, page fetches and the
// release download alike.

#include <curl/curl.h>

#include <string>

#include "fetch/http_fetch.h"

namespace corvaly {

template <typename T>
void setOption(CURL* easy, CURLoption option, T value) {
  const CURLcode code = curl_easy_setopt(easy, option, value);
  if (code != CURLE_OK)
    throw FetchError(FetchFailureKind::LocalFailure,
                     std::string("libcurl option: ") + curl_easy_strerror(code));
}

// http and https only, also after a redirect; the proxy of the settings, else
// the environment's; HTTP/1.1; no signals, which do not mix with threads; the
// low-speed limit; the reason of a failure in errorText; the body and the
// progress (which may abort) reported to the transfer's own callbacks.
template <typename Transfer>
void setTransferBasics(CURL* easy, const std::string& address, const std::string& proxy,
                       long lowSpeedBytesPerSecond, long lowSpeedSeconds, char* errorText,
                       curl_write_callback onBody, curl_xferinfo_callback onProgress, Transfer* transfer) {
  setOption(easy, CURLOPT_URL, address.c_str());
  setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (!proxy.empty()) setOption(easy, CURLOPT_PROXY, proxy.c_str());
  setOption(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  setOption(easy, CURLOPT_NOSIGNAL, 1L);
  setOption(easy, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond);
  setOption(easy, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
  setOption(easy, CURLOPT_ERRORBUFFER, errorText);
  setOption(easy, CURLOPT_WRITEFUNCTION, onBody);
  setOption(easy, CURLOPT_WRITEDATA, static_cast<void*>(transfer));
  setOption(easy, CURLOPT_NOPROGRESS, 0L);
  setOption(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
  setOption(easy, CURLOPT_XFERINFODATA, static_cast<void*>(transfer));
}

}  // namespace corvaly
