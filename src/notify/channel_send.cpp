// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/channel_send.h"

#include "notify/channel_answer.h"
#include "notify/channel_request.h"
#include "notify/mail_send.h"
#include "notify/secret_scrub.h"

namespace corvaly {

// Delivers one alert by the route its channel's type needs and turns the outcome into a
// DeliveryAttempt. Email goes to sendMail, which returns normally only on success; other types go
// through channelRequest, httpSend and answerProblem, where an empty string means the service took
// the alert. Every failure reason passes through scrubSecrets together with the address in use.
DeliveryAttempt sendAlert(const Channel& channel, const AlertMessage& message, const QDateTime& now,
                          const FetchLimits& limits, const FetchCancel& cancelled) {
  // Declared outside the try so that both handlers can pass it to scrubSecrets; still empty when
  // channelRequest itself throws.
  QString address;
  try {
    if (channel.type == ChannelType::Email) {
      address = channel.value("server");
      sendMail(channel, message, now, limits, cancelled);
      return {true, {}};
    }
    const HttpRequest request = channelRequest(channel, message, now);
    address = QString::fromStdString(request.address);
    const HttpAnswer answer = httpSend(request, limits, cancelled);
    const std::string problem = answerProblem(channel, address, answer.status, answer.body);
    if (problem.empty()) return {true, {}};
    return {false, scrubSecrets(channel, QString::fromStdString(problem), address)};
  } catch (const FetchError& e) {
    return {false, scrubSecrets(channel, QString::fromStdString(e.what()), address),
            e.kind() == FetchFailureKind::Cancelled};
  } catch (const std::exception& e) {
    return {false, scrubSecrets(channel, QString::fromStdString(e.what()), address)};
  }
}

}  // namespace corvaly
