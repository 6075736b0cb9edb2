#include "update/update_check_worker.h"

#include "core/hand_over.h"
#include "update/update_check.h"

namespace corvaly {

void UpdateCheckWorker::launch(UpdateCheckJob job) {
  Leaving* leaving = job.state->leaving.get();
  startSelfDeleting(new UpdateCheckWorker(std::move(job)), leaving);
}

void UpdateCheckWorker::run() {
  SharedState& state = *job_.state;
  state.updateUrl.clear();
  std::string ignored;
  runWorkerSteps(ignored, [&] {
    if (const std::optional<std::string> url = checkForUpdate(job_.updateHost, job_.builtInVersionDate,
                                                              job_.limits, cancelOnLeaving(state.leaving))) {
      state.updateUrl = *url;
      // The tick reads updateUrl only after it has seen the flag.
      state.updateAvailable.store(-1, std::memory_order_release);
    }
  });
}

}  // namespace corvaly
