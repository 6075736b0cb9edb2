#include <cstdio>
#include <iostream>

#include "cli/commands.h"
#include "fetch/http_fetch.h"

namespace corvaly::cli {

namespace {

// The host (with its port) of an address, for httpGet's host-name argument.
std::string hostOf(const std::string& address) {
  const size_t scheme = address.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = address.find_first_of("/?#", start);
  return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

int cmdFetch(Context& ctx) {
  bool http = false;
  std::string address;
  bool haveAddress = false;
  for (const std::string& arg : ctx.args) {
    if (arg == "--http") {
      http = true;
    } else if (!haveAddress) {
      address = arg;
      haveAddress = true;
    } else {
      throw UsageError{"\"fetch\" takes one address"};
    }
  }
  if (!haveAddress) throw UsageError{"\"fetch\" wants an address"};

  std::string body;
  try {
    const FetchLimits& limits = ctx.settings.fetchLimits;
    body = http ? httpGet(address, hostOf(address), limits) : downloadText(address, limits);
  } catch (const FetchError& e) {
    std::cerr << "corvaly-cli: " << e.what() << '\n';
    return kFetchFailed;
  }
  // The bytes as they came, zero bytes and all.
  std::fwrite(body.data(), 1, body.size(), stdout);
  std::fflush(stdout);
  return kOk;
}

}  // namespace corvaly::cli
