// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/channel_answer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "notify/secret_scrub.h"

namespace corvaly {

namespace {

using nlohmann::json;

bool success(long status) { return status >= 200 && status < 300; }

// Strings come without their JSON quotes, other values as JSON writes them.
std::string text(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Enough of an answer to tell what went wrong, on one line.
constexpr size_t kShownAnswerBytes = 200;

// What the answer says, judged by the channel's rule; the services' texts
// come out scrubbed of the channel's secrets before they are cut, so that a
// cut never leaves part of a secret behind.
class AnswerReading {
 public:
  AnswerReading(const Channel& channel, const QString& address) : channel_(channel), address_(address) {}

  std::string excerpt(const std::string& text) const {
    const std::string clean = scrubSecrets(channel_, QString::fromStdString(text), address_).toStdString();
    size_t length = std::min(clean.size(), kShownAnswerBytes);
    // Not in the middle of a UTF-8 character.
    while (length < clean.size() && length > 0 && (static_cast<unsigned char>(clean[length]) & 0xC0) == 0x80)
      --length;
    std::string out;
    for (const char c : clean.substr(0, length)) out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    // The service itself may have cut a secret short.
    out = scrubCutEnd(channel_, QString::fromStdString(out), address_).toStdString();
    return out + (length < clean.size() ? "…" : "");
  }

  std::string statusProblem(long status, const std::string& body) const {
    return "HTTP status " + std::to_string(status) + (body.empty() ? "" : ": " + excerpt(body));
  }

  // The body's codeKey must equal wanted; its messageKey tells why not.
  std::string codeProblem(long status, const std::string& body, const char* codeKey, const json& wanted,
                          const char* messageKey) const {
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object() || !answer.contains(codeKey))
      return success(status) ? "answer without \"" + std::string(codeKey) + "\": " + excerpt(body)
                             : statusProblem(status, body);
    if (answer[codeKey] == wanted) return {};
    std::string problem = std::string(codeKey) + " " + text(answer[codeKey]);
    if (answer.contains(messageKey)) problem += ": " + excerpt(text(answer[messageKey]));
    return problem;
  }

 private:
  const Channel& channel_;
  const QString& address_;
};

}  // namespace

std::string answerProblem(const Channel& channel, const QString& address, long status,
                          const std::string& body) {
  const AnswerReading reading(channel, address);
  switch (channel.type) {
    case ChannelType::Ntfy:
    case ChannelType::Slack:
    case ChannelType::Discord:
      return success(status) ? "" : reading.statusProblem(status, body);
    case ChannelType::Bark:
      return reading.codeProblem(status, body, "code", 200, "message");
    case ChannelType::ServerChan:
      return reading.codeProblem(status, body, "code", 0, "message");
    case ChannelType::PushPlus:
      return reading.codeProblem(status, body, "code", 200, "msg");
    case ChannelType::DingTalk:
    case ChannelType::WeCom:
      return reading.codeProblem(status, body, "errcode", 0, "errmsg");
    case ChannelType::Feishu:
      return reading.codeProblem(status, body, "code", 0, "msg");
    case ChannelType::Telegram: {
      const json answer = json::parse(body, nullptr, false);
      if (answer.is_object() && answer.value("ok", false) == true) return {};
      if (!answer.is_object()) return reading.statusProblem(status, body);
      return "error_code " + text(answer.value("error_code", json(status))) + ": " +
             reading.excerpt(answer.value("description", std::string()));
    }
    case ChannelType::Webhook: {
      if (!success(status)) return reading.statusProblem(status, body);
      const std::string keyword = channel.value("successKeyword").toStdString();
      if (keyword.empty() || body.find(keyword) != std::string::npos) return {};
      return "answer without the success keyword: " + reading.excerpt(body);
    }
    case ChannelType::Email:
      break;
  }
  return {};
}

}  // namespace corvaly
