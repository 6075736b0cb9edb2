// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the JSON interface answers: a JSON body with its status, and every
// refusal in one form, {"error": {"code", "message"[, "field"]}}, its
// message in Chinese as the page shows it (docs/server.md).

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace corvaly {

inline void answerJson(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json; charset=utf-8");
}

inline void answerError(httplib::Response& response, int status, const std::string& code,
                        const std::string& message, const std::string& field = {}) {
  nlohmann::json error = {{"code", code}, {"message", message}};
  if (!field.empty()) error["field"] = field;
  answerJson(response, status, {{"error", error}});
}

}  // namespace corvaly
