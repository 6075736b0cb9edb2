// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Each service's own rule for "the alert arrived", read from its answer. An
// HTTP status alone is not enough for the services that answer 200 with an
// error code in the body.

#include <QString>
#include <string>

#include "notify/channel_config.h"

namespace corvaly {

// "" when the answer says the alert arrived; else why not: the service's
// error code and message, or the status and the start of the body, with the
// channel's secrets and those of the address the request went to taken out
// before the start is cut.
std::string answerProblem(const Channel& channel, const QString& address, long status,
                          const std::string& body);

}  // namespace corvaly
