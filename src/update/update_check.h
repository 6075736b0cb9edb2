#pragma once
// The update server's description of the latest release, read against the
// running release.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fetch/http_fetch.h"

namespace corvaly {

// The release's address when the description names a release newer than
// builtInVersionDate, else nothing. The description must hold {"updateInfo"
// verbatim and be a JSON object (a UTF-8 byte-order mark skipped) whose
// "updateInfo" object has a "versionDate", a number or a string holding a
// decimal signed 64-bit integer, and a string "url".
std::optional<std::string> newerReleaseUrl(std::string_view description, std::int64_t builtInVersionDate);

// The description's address on the update server.
std::string updateInfoAddress(const std::string& updateHost);

// Fetches the description and reads it as above; throws FetchError when the
// server cannot be asked.
std::optional<std::string> checkForUpdate(const std::string& updateHost, std::int64_t builtInVersionDate,
                                          const FetchLimits& limits = {}, const FetchCancel& cancelled = {});

}  // namespace corvaly
