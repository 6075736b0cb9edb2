// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/resources.h"

#include <QtGlobal>
#include <mutex>

// Q_INIT_RESOURCE must stand outside any namespace.
static void registerCorvalyUi() { Q_INIT_RESOURCE(corvaly_ui); }

namespace corvaly {

void initUiResources() {
  static std::once_flag once;
  std::call_once(once, registerCorvalyUi);
}

}  // namespace corvaly
