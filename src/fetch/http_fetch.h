#pragma once
// Fetching a page as bytes over HTTP, on worker threads only. Each call is
// independent: nothing is cached or shared between calls.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace corvaly {

class FetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FetchLimits {
  long readTimeoutMs;     // no byte for this long fails
  long connectTimeoutMs;  // 0: libcurl's default
  size_t maxBodyBytes;
};

inline constexpr size_t kMaxBodyBytes = 32u * 1024u * 1024u;
inline constexpr FetchLimits kHttpGetLimits{9000, 0, kMaxBodyBytes};
inline constexpr FetchLimits kDownloadTextLimits{30000, 15000, kMaxBodyBytes};

// Fixed browser-like GET; throws FetchError on any failure, an HTTP error
// status included. hostName is kept for the callers' sake and never sent:
// the Host header always names the address's own host.
std::string httpGet(const std::string& address, const std::string& hostName,
                    const FetchLimits& limits = kHttpGetLimits);

// Plain download: "" for an empty address, with no connection; the address
// normalised as below; the status is not examined, so an error page's body
// comes back. Throws FetchError when the address cannot be opened, when no
// byte of the body arrives within the read timeout, or when the body passes
// the cap. Once the body flows, a broken or stalled transfer returns what
// arrived.
std::string downloadText(const std::string& address, const FetchLimits& limits = kDownloadTextLimits);

// The address downloadText asks for: unchanged when it begins with "http://"
// or "https://" in any case, else with "http://" put in front.
std::string normalizeDownloadAddress(const std::string& address);

}  // namespace corvaly
