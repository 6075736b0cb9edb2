// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One attempt to deliver an alert to one channel, on a worker thread: the
// service's request, its answer judged by the service's own rule, and the
// reason of a failure with the channel's secrets taken out.

#include <QDateTime>
#include <QString>

#include "fetch/http_fetch.h"
#include "notify/alert_message.h"
#include "notify/channel_config.h"

namespace corvaly {

struct DeliveryAttempt {
  bool arrived = false;
  QString reason;          // why not; never holds a secret
  bool cancelled = false;  // the caller's cancel ended it
};

DeliveryAttempt sendAlert(const Channel& channel, const AlertMessage& message, const QDateTime& now,
                          const FetchLimits& limits, const FetchCancel& cancelled);

}  // namespace corvaly
