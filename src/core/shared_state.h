// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state that the main window creates at start and its workers share.
// Every record list, also those that their queries own, is guarded by
// listLock.

#include <QMutex>
#include <memory>

#include "core/leaving.h"

namespace corvaly {

struct SharedState {
  QMutex listLock;

  // Begun by main when the program leaves; every worker of this state asks it.
  const LeavingPtr leaving = std::make_shared<Leaving>();
};

using SharedStatePtr = std::shared_ptr<SharedState>;

}  // namespace corvaly
