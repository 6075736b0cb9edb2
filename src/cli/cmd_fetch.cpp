// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "fetch/http_fetch.h"

namespace corvaly::cli {

namespace {

// The host (with its port) of an address, for httpGet's host-name argument.
std::string hostOf(const std::string& address) {
  const size_t scheme = address.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  // Whichever of path, query or fragment comes first ends the host, and a port before it stays in.
  // With none of them the host runs to the end of the text.
  const size_t end = address.find_first_of("/?#", start);
  return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CommandSyntax syntax() {
  return {"fetch", {{.name = "--http"}}, {{.name = "ADDRESS"}}, "the body as fetched, raw", true};
}

}  // namespace

int cmdFetch(Context& ctx) {
  const ReadArguments args = readArguments(syntax(), ctx.args);
  const bool http = args.given("--http");
  const std::string& address = args.words()[0];

  std::string body;
  try {
    const FetchLimits& limits = ctx.settings.fetchLimits;
    // Only the --http way needs the host taken out of the address. Both ways report failure by
    // throwing FetchError, so nothing has been written to stdout when the handler below returns 1.
    body = http ? httpGet(address, hostOf(address), limits) : downloadText(address, limits);
  } catch (const FetchError& e) {
    printMessage(std::string(fetchFailureName(e.kind())) + ": " + e.what() +
                 ": check the address and the network, then try again");
    return kFetchFailed;
  }
  // The bytes as they came, zero bytes and all.
  std::fwrite(body.data(), 1, body.size(), stdout);
  std::fflush(stdout);
  return kOk;
}

const Command kFetchCommand{"fetch", cmdFetch, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
