// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/channel_answer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace corvaly {

namespace {

using nlohmann::json;

// Enough of an answer to tell what went wrong, on one line.
constexpr size_t kShownAnswerBytes = 200;

// Decides from a service's HTTP answer whether an alert arrived, and words the reason if not.
// answerProblem picks the rule by channel type: some types go by the status alone, others need a
// certain code in a JSON body, and the webhook can ask for a keyword as well. An empty string
// means success throughout, so helpers return their result straight to the caller. Text quoted
// from an answer is shortened to one line here.
std::string excerpt(const std::string& body) {
  // If the cut would fall inside a character, it moves back to where that character starts. With a
  // three-byte character at bytes 199 to 201, the length goes from 200 to 199 and the character is
  // left out whole.
  size_t length = std::min(body.size(), kShownAnswerBytes);
  // Not in the middle of a UTF-8 character.
  while (length < body.size() && length > 0 && (static_cast<unsigned char>(body[length]) & 0xC0) == 0x80)
    --length;
  std::string out;
  for (const char c : body.substr(0, length)) out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  return out + (length < body.size() ? "…" : "");
}

bool success(long status) { return status >= 200 && status < 300; }

std::string statusProblem(long status, const std::string& body) {
  return "HTTP status " + std::to_string(status) + (body.empty() ? "" : ": " + excerpt(body));
}

// Strings come without their JSON quotes, other values as JSON writes them.
std::string text(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The body's codeKey must equal wanted; its messageKey tells why not.
std::string codeProblem(long status, const std::string& body, const char* codeKey, const json& wanted,
                        const char* messageKey) {
  // With exceptions turned off, a body that is no JSON gives a discarded value, which fails the
  // is_object test below.
  const json answer = json::parse(body, nullptr, false);
  if (!answer.is_object() || !answer.contains(codeKey))
    return success(status) ? "answer without \"" + std::string(codeKey) + "\": " + excerpt(body)
                           : statusProblem(status, body);
  // Once the code is there it decides alone, whatever the HTTP status. The comparison minds the
  // type: the string "0" does not equal the number 0.
  if (answer[codeKey] == wanted) return {};
  std::string problem = std::string(codeKey) + " " + text(answer[codeKey]);
  // A code of 5 under "errcode" with the message "bad" reads "errcode 5: bad".
  if (answer.contains(messageKey)) problem += ": " + excerpt(text(answer[messageKey]));
  return problem;
}

}  // namespace

std::string answerProblem(const Channel& channel, long status, const std::string& body) {
  switch (channel.type) {
    case ChannelType::Ntfy:
    case ChannelType::Slack:
    case ChannelType::Discord:
      return success(status) ? "" : statusProblem(status, body);
    case ChannelType::Bark:
      return codeProblem(status, body, "code", 200, "message");
    case ChannelType::ServerChan:
      return codeProblem(status, body, "code", 0, "message");
    case ChannelType::PushPlus:
      return codeProblem(status, body, "code", 200, "msg");
    case ChannelType::DingTalk:
    case ChannelType::WeCom:
      return codeProblem(status, body, "errcode", 0, "errmsg");
    case ChannelType::Feishu:
      return codeProblem(status, body, "code", 0, "msg");
    case ChannelType::Telegram: {
      const json answer = json::parse(body, nullptr, false);
      if (answer.is_object() && answer.value("ok", false) == true) return {};
      if (!answer.is_object()) return statusProblem(status, body);
      // Without an error_code in the answer, the HTTP status stands in for it.
      return "error_code " + text(answer.value("error_code", json(status))) + ": " +
             excerpt(answer.value("description", std::string()));
    }
    case ChannelType::Webhook: {
      if (!success(status)) return statusProblem(status, body);
      const std::string keyword = channel.value("successKeyword").toStdString();
      // With no keyword set, a 2xx status is enough.
      if (keyword.empty() || body.find(keyword) != std::string::npos) return {};
      return "answer without the success keyword: " + excerpt(body);
    }
    case ChannelType::Email:
      // Mail has no HTTP answer to judge, so the status and body are ignored and no problem is
      // reported.
      break;
  }
  return {};
}

}  // namespace corvaly
