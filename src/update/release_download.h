// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Downloading the release file. A release can be far larger than a fetched
// page, so its body goes to the file piece by piece as it arrives and is
// never held in memory; the file gets its name only once the whole body has
// arrived with a success status (and the checksum the server gave).

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fetch/http_fetch.h"

namespace corvaly {

// The limits of page fetching that suit a file of any size: no whole-transfer
// limit and no size cap; the same proxy.
struct StreamLimits {
  long connectTimeoutMs = 15000;
  long lowSpeedBytesPerSecond = 100;  // slower than this ...
  long lowSpeedSeconds = 30;          // ... for this long fails
  std::string proxy;                  // as FetchLimits::proxy

  static StreamLimits of(const FetchLimits& page) {
    return {page.connectTimeoutSeconds * 1000, page.lowSpeedBytesPerSecond, page.lowSpeedSeconds, page.proxy};
  }
};

// Takes one piece of the body; false stops the transfer as a failure.
using BodySink = std::function<bool(std::string_view piece)>;
// After each piece: the announced length (0 when none was announced) and the
// bytes received so far.
using ProgressSink = std::function<void(std::int64_t total, std::int64_t received)>;

// A plain GET of an http or https address; redirects are not followed.
// Throws FetchError on any failure: no connection, a status other than 2xx
// (nothing of such a body reaches the sink), a transfer that stalls or ends
// before its announced end, or a sink that refuses a piece.
// A cancelled transfer fails too; libcurl asks about once a second.
void streamGet(const std::string& address, const StreamLimits& limits, const BodySink& body,
               const ProgressSink& progress, const FetchCancel& cancelled = {});

// received of total as a whole percentage, rounded up; nothing when no
// length was announced.
std::optional<int> progressPercent(std::int64_t total, std::int64_t received);

// The downloaded body does not match the release's checksum.
class ReleaseChecksumMismatch : public FetchError {
 public:
  using FetchError::FetchError;
};

// Downloads address into folder under fileName, or under the first free
// numberedFileName of it: an existing file is never replaced. The body goes
// to a hidden temporary file in folder, which gets its name only after a
// complete, successful transfer whose SHA-256 equals sha256 (when sha256 is
// not empty). The file is readable by all and writable by its owner; it is
// never executable. onPercent gets progressPercent after each piece when a
// length was announced. Returns the saved file's path. Throws
// ReleaseChecksumMismatch when the body does not match, FetchError when the
// transfer or the writing fails or the transfer is cancelled; the temporary
// file is then removed.
QString saveRelease(const std::string& address, const QString& folder, const QString& fileName,
                    const std::string& sha256, const StreamLimits& limits,
                    const std::function<void(int percent)>& onPercent, const FetchCancel& cancelled = {});

}  // namespace corvaly
