// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of a request the server reads itself: the query string of an
// address and a JSON body. Both come from anyone who can reach the server,
// so both are bounded, and anything malformed is refused as a whole rather
// than read in part.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvaly {

struct RequestLimits {
  std::size_t maxQueryBytes = 4096;
  std::size_t maxQueryItems = 32;
  std::size_t maxBodyBytes = 64 * 1024;
  int maxJsonDepth = 8;
};

// "a=1&b=x%20y&c=+" into {a:"1", b:"x y", c:" "} (UTF-8 bytes as sent). None
// for a bad percent escape, a repeated name, an empty name, or more than the
// limits allow.
std::optional<std::map<std::string, std::string>> readQueryString(std::string_view query,
                                                                  const RequestLimits& limits = {});

// A body that is one JSON object, of valid UTF-8, within the limits; none
// otherwise.
std::optional<nlohmann::json> readJsonBody(std::string_view body, const RequestLimits& limits = {});

// The texts of a body's "names" member, in GBK; none when it is not a list
// of strings.
std::optional<std::vector<std::string>> namesInBody(const nlohmann::json& body);

}  // namespace corvaly
