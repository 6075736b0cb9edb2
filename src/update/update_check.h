// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update server's description of the latest release, read against the
// running release and the release fetched last.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fetch/http_fetch.h"

namespace corvaly {

// A release the update server offers.
struct ReleaseDescription {
  std::string url;
  std::int64_t versionDate = 0;
  std::string sha256;  // 64 lower-case hex digits, or empty when none was given
};

// The release when the description names one newer than both
// builtInVersionDate and fetchedVersionDate (0 when none was fetched), else
// nothing. The description must hold {"updateInfo" verbatim and be a JSON
// object (a UTF-8 byte-order mark skipped) whose "updateInfo" object has a
// "versionDate", a number or a string holding a decimal signed 64-bit
// integer, and a string "url". An optional "sha256" must be a string of 64
// hex digits (either case); any other "sha256" makes the description unusable.
std::optional<ReleaseDescription> newerRelease(std::string_view description, std::int64_t builtInVersionDate,
                                               std::int64_t fetchedVersionDate = 0);

// The description's address on the update server.
std::string updateInfoAddress(const std::string& updateHost);

// Fetches the description and reads it as above; throws FetchError when the
// server cannot be asked.
std::optional<ReleaseDescription> checkForUpdate(const std::string& updateHost,
                                                 std::int64_t builtInVersionDate,
                                                 std::int64_t fetchedVersionDate = 0,
                                                 const FetchLimits& limits = {},
                                                 const FetchCancel& cancelled = {});

}  // namespace corvaly
