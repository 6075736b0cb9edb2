// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up check for a newer release: the update server's description is
// fetched once, on a thread of its own, and compared with the running
// release. The check shows nothing; a newer release is announced on the
// interface thread, and every failure ends the check silently.

#include <QObject>
#include <cstdint>
#include <string>

#include "core/leaving.h"
#include "fetch/http_fetch.h"
#include "update/update_check.h"

namespace corvaly {

struct UpdateCheckJob {
  std::string updateHost;
  std::int64_t builtInVersionDate = 0;
  std::int64_t fetchedVersionDate = 0;  // the release fetched last, never offered again
  LeavingPtr leaving;                   // ends the check, and silences it once begun
  FetchLimits limits;
};

class UpdateCheck final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Starts the check; nobody waits for it. An announcement reaches this
  // object only while it exists.
  void start(UpdateCheckJob job);

 signals:
  // The release newer than the running one and the one fetched last.
  void newerReleaseFound(const corvaly::ReleaseDescription& release);

 private:
  friend class UpdateCheckWorker;
  void announce(const ReleaseDescription& release) { emit newerReleaseFound(release); }
};

}  // namespace corvaly
