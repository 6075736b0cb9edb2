// SPDX-License-Identifier: GPL-3.0-or-later
// The home server's readers of query strings and JSON bodies: whatever they
// accept is within the limits and reads again the same when written back.
#include "fuzz/request_check.h"

#include <string>

#include "fuzz/fuzz_checks.h"
#include "server/request_parts.h"

namespace corvaly::fuzz {
namespace {

std::string percentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

}  // namespace

// The input's first line is a query string, the rest a body.
void checkRequest(std::string_view input) {
  const std::size_t lineEnd = input.find('\n');
  const std::string_view query = input.substr(0, lineEnd);
  const std::string_view body =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
  const RequestLimits limits;

  if (const auto items = readQueryString(query, limits)) {
    if (items->size() > limits.maxQueryItems) throw BrokenPromise("more query items than the limit");
    std::string again;
    for (const auto& [name, value] : *items) {
      if (name.empty()) throw BrokenPromise("an empty query name");
      again += (again.empty() ? "" : "&") + percentEncoded(name) + "=" + percentEncoded(value);
    }
    RequestLimits roomy = limits;
    roomy.maxQueryBytes = again.size();
    if (readQueryString(again, roomy) != items)
      throw BrokenPromise("a query string reads otherwise written back");
  }

  if (const auto doc = readJsonBody(body, limits)) {
    if (!doc->is_object()) throw BrokenPromise("a body that is no object");
    const std::string dumped = doc->dump();
    RequestLimits roomy = limits;
    roomy.maxBodyBytes = dumped.size();
    if (readJsonBody(dumped, roomy) != doc) throw BrokenPromise("a body reads otherwise written back");
  }
}

}  // namespace corvaly::fuzz
