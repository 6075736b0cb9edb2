#pragma once
// The start-up check for a newer release: the update server's description is
// fetched once and compared with the running release. The check shows
// nothing; a newer release is left for the housekeeping tick as the address
// in updateUrl and the raised updateAvailable.

#include <QThread>
#include <cstdint>
#include <string>

#include "core/shared_state.h"
#include "fetch/http_fetch.h"

namespace corvaly {

struct UpdateCheckJob {
  std::string updateHost;
  std::int64_t builtInVersionDate = 0;
  SharedStatePtr state;  // receives updateUrl and updateAvailable; its leaving ends the check
  FetchLimits limits;
};

// Runs the check once on its own thread; every failure ends it silently.
// Nobody waits for it; it deletes itself when it ends.
class UpdateCheckWorker final : public QThread {
 public:
  static void launch(UpdateCheckJob job);

 private:
  explicit UpdateCheckWorker(UpdateCheckJob job) : job_(std::move(job)) {}
  void run() override;

  UpdateCheckJob job_;
};

}  // namespace corvaly
