// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The email channel: one message through the channel's SMTP server, over
// TLS from the start (smtps://) or after STARTTLS (smtp://), logged in when
// a user is set. Only tls=off lets smtp:// go without STARTTLS.

#include <QDateTime>
#include <string>

#include "fetch/http_fetch.h"
#include "notify/alert_message.h"
#include "notify/channel_config.h"

namespace corvaly {

// The message as sent: headers (the subject RFC 2047 encoded; the subject
// and the recipients folded into lines of at most 78 characters; a new
// Message-ID each time), a blank line, the text in Base64, CRLF line ends.
std::string mailText(const Channel& channel, const AlertMessage& message, const QDateTime& now);

// Throws FetchError with libcurl's reason when the server did not take the
// message for every recipient.
void sendMail(const Channel& channel, const AlertMessage& message, const QDateTime& now,
              const FetchLimits& limits, const FetchCancel& cancelled);

}  // namespace corvaly
