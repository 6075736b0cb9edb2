// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_check.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "fetch/http_fetch.h"

namespace corvaly {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A decimal integer that fits a signed 64-bit word, whole text or nothing.
std::optional<std::int64_t> decimalInt64(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The JSON reader keeps integers exact: a number with a fraction or an
// exponent, or one past the signed range, is not an integer date.
std::optional<std::int64_t> versionDateOf(const nlohmann::json& value) {
  if (value.is_number_integer() && value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_string()) return decimalInt64(value.get_ref<const std::string&>());
  return std::nullopt;
}

// A checksum is 64 hex digits, kept in lower case; nothing when malformed.
std::optional<std::string> sha256Of(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  std::string digits = value.get<std::string>();
  if (digits.size() != 64) return std::nullopt;
  for (char& c : digits) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return digits;
}

}  // namespace

std::optional<ReleaseDescription> newerRelease(std::string_view description, std::int64_t builtInVersionDate,
                                               std::int64_t fetchedVersionDate) {
  if (description.find("{\"updateInfo\"") == std::string_view::npos) return std::nullopt;
  if (description.starts_with(kByteOrderMark)) description.remove_prefix(kByteOrderMark.size());

  const nlohmann::json document = nlohmann::json::parse(description, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return std::nullopt;
  const auto info = document.find("updateInfo");
  if (info == document.end() || !info->is_object()) return std::nullopt;
  const auto date = info->find("versionDate");
  if (date == info->end()) return std::nullopt;
  const std::optional<std::int64_t> versionDate = versionDateOf(*date);
  if (!versionDate || *versionDate <= builtInVersionDate || *versionDate <= fetchedVersionDate)
    return std::nullopt;
  const auto url = info->find("url");
  if (url == info->end() || !url->is_string()) return std::nullopt;
  ReleaseDescription release{url->get<std::string>(), *versionDate, {}};
  if (const auto sha256 = info->find("sha256"); sha256 != info->end()) {
    // A checksum that cannot be checked must not let the file through unchecked.
    const std::optional<std::string> digits = sha256Of(*sha256);
    if (!digits) return std::nullopt;
    release.sha256 = *digits;
  }
  return release;
}

std::string updateInfoAddress(const std::string& updateHost) {
  return "http://" + updateHost + "/updateInfo.html";
}

std::optional<ReleaseDescription> checkForUpdate(const std::string& updateHost,
                                                 std::int64_t builtInVersionDate,
                                                 std::int64_t fetchedVersionDate, const FetchLimits& limits,
                                                 const FetchCancel& cancelled) {
  return newerRelease(downloadText(updateInfoAddress(updateHost), limits, cancelled), builtInVersionDate,
                      fetchedVersionDate);
}

}  // namespace corvaly
