// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The request each web service expects for an alert: its address, method,
// headers and body, built from the channel and the message alone.

#include <QDateTime>

#include "fetch/http_fetch.h"
#include "notify/alert_message.h"
#include "notify/channel_config.h"

namespace corvaly {

// For every type but email. `now` goes into the robots' signatures.
HttpRequest channelRequest(const Channel& channel, const AlertMessage& message, const QDateTime& now);

// The webhook body template with {title}, {text} and {json} put in, each
// escaped for the content type: JSON string escapes for a JSON type (where
// {json} goes in as it is), percent escapes for a form, &amp; &lt; &gt;
// &quot; &#39; for XML and HTML, as they are for anything else (plain text).
std::string fillBodyTemplate(const QString& bodyTemplate, const QString& contentType,
                             const AlertMessage& message);

}  // namespace corvaly
