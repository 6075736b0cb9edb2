// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/request_parts.h"

#include "core/gbk.h"

namespace corvaly {
namespace {

// Turns the raw query string and body of a request into checked values, giving none when something
// is wrong. readQueryString cuts at each '&' and at an item's first '=' and only then decodes the
// pieces, so an escaped separator such as %26 stays part of its name or value. readJsonBody bounds
// size and depth and passes on an object, from which namesInBody takes the names.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decodeQueryPart(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '+') {
      out += ' ';
    } else if (part[i] == '%') {
      // Both digits must be there: "%2" has size 2, so at i = 0 the test 2 >= 2 refuses it, while
      // "%20" passes.
      if (i + 2 >= part.size()) return std::nullopt;
      const int high = hexValue(part[i + 1]), low = hexValue(part[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += char(high * 16 + low);
      i += 2;
    } else {
      out += part[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> readQueryString(std::string_view query,
                                                                  const RequestLimits& limits) {
  if (query.size() > limits.maxQueryBytes) return std::nullopt;
  std::map<std::string, std::string> items;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view item = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    // Empty items, as in "a=1&&b=2" or after a last '&', are skipped and do not count towards
    // maxQueryItems.
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    auto name = decodeQueryPart(item.substr(0, equals));
    auto value =
        decodeQueryPart(equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1));
    if (!name || !value || name->empty() || items.size() >= limits.maxQueryItems) return std::nullopt;
    // emplace inserts nothing when the name is there already. Names are compared decoded, so
    // "a=1&%61=2" is refused as a repeat.
    if (!items.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
  }
  return items;
}

std::optional<nlohmann::json> readJsonBody(std::string_view body, const RequestLimits& limits) {
  if (body.size() > limits.maxBodyBytes) return std::nullopt;
  bool tooDeep = false;
  // The depth is checked as the parser goes, so a body of nested brackets is
  // refused before it is built.
  const nlohmann::json::parser_callback_t depthCheck = [&](int depth, nlohmann::json::parse_event_t,
                                                           nlohmann::json&) {
    if (depth > limits.maxJsonDepth) tooDeep = true;
    return !tooDeep;
  };
  nlohmann::json doc = nlohmann::json::parse(body.begin(), body.end(), depthCheck, false);
  if (tooDeep || doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

std::optional<std::vector<std::string>> namesInBody(const nlohmann::json& body) {
  const auto found = body.find("names");
  if (found == body.end() || !found->is_array()) return std::nullopt;
  std::vector<std::string> names;
  for (const nlohmann::json& name : *found) {
    if (!name.is_string()) return std::nullopt;
    names.push_back(utf8ToGbk(name.get<std::string>()));
  }
  // An empty list gives an empty vector, not none, so a caller that needs a name must check for
  // that.
  return names;
}

}  // namespace corvaly
