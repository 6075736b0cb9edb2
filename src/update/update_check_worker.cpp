// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_check_worker.h"

#include <QPointer>
#include <QThread>

#include "core/hand_over.h"
#include "update/update_check.h"

namespace corvaly {

// Deletes itself when it ends. The announcement is queued rather than handed
// over, so that the check ends at once even while the window it opens waits
// for the user.
class UpdateCheckWorker final : public QThread {
 public:
  UpdateCheckWorker(UpdateCheckJob job, UpdateCheck* check) : job_(std::move(job)), check_(check) {}

 private:
  void run() override {
    std::string ignored;
    runWorkerSteps(ignored, [&] {
      const std::optional<ReleaseDescription> release =
          checkForUpdate(job_.updateHost, job_.builtInVersionDate, job_.fetchedVersionDate, job_.limits,
                         cancelOnLeaving(job_.leaving));
      if (!release) return;
      postToInterface([check = check_, leaving = job_.leaving, release = *release] {
        if (check && !(leaving && leaving->begun())) check->announce(release);
      });
    });
  }

  const UpdateCheckJob job_;
  const QPointer<UpdateCheck> check_;
};

void UpdateCheck::start(UpdateCheckJob job) {
  Leaving* leaving = job.leaving.get();
  startSelfDeleting(new UpdateCheckWorker(std::move(job), this), leaving);
}

}  // namespace corvaly
