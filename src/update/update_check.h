#pragma once
// The start-up check for a newer release: the update server's description is
// fetched once and compared with the running release. The check shows
// nothing; a newer release is left for the housekeeping tick as the address
// in updateUrl and the raised updateAvailable.

#include <QThread>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/shared_state.h"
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

struct UpdateCheckJob {
  std::string updateHost;
  std::int64_t builtInVersionDate = 0;
  SharedStatePtr state;  // receives updateUrl and updateAvailable; its leaving ends the check
  FetchLimits limits;
};

// Runs the check once on its own thread; every failure ends it silently.
// Nobody waits for it; it deletes itself when it ends.
class UpdateCheck final : public QThread {
 public:
  static void launch(UpdateCheckJob job);

 private:
  explicit UpdateCheck(UpdateCheckJob job) : job_(std::move(job)) {}
  void run() override;

  UpdateCheckJob job_;
};

}  // namespace corvaly
