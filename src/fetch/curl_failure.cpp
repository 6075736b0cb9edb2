// SPDX-License-Identifier: GPL-3.0-or-later
#include "fetch/curl_failure.h"

namespace corvaly {

namespace {

// The server, or the proxy in front of it, took the connection.
bool connected(CURL* easy) {
  curl_off_t connectTime = 0;
  return curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
}

}  // namespace

FetchFailure curlFailure(CURL* easy, CURLcode code) {
  switch (code) {
    case CURLE_HTTP_RETURNED_ERROR: {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      return {FetchFailureKind::RefusedBySite, static_cast<int>(status)};
    }
    case CURLE_FILESIZE_EXCEEDED:
      return {FetchFailureKind::TooLarge, 0};
    case CURLE_OUT_OF_MEMORY:
    case CURLE_WRITE_ERROR:
      return {FetchFailureKind::LocalFailure, 0};
    case CURLE_OPERATION_TIMEDOUT:
      return {connected(easy) ? FetchFailureKind::TooSlow : FetchFailureKind::CouldNotConnect, 0};
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return {FetchFailureKind::CutShort, 0};
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      // An answer came that is no page we read; before any connection the
      // address itself named a scheme we do not speak.
      return {connected(easy) ? FetchFailureKind::NotRecognised : FetchFailureKind::CouldNotConnect, 0};
    default:
      return {connected(easy) ? FetchFailureKind::CutShort : FetchFailureKind::CouldNotConnect, 0};
  }
}

}  // namespace corvaly
