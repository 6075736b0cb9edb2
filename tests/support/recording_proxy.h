// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A proxy on 127.0.0.1 that answers every request itself ("proxied") and
// keeps the request line and headers it was sent.

#include <mutex>
#include <string>
#include <vector>

#include "support/raw_server.h"

namespace corvaly::test {

class RecordingProxy {
 public:
  RecordingProxy()
      : server_([this](RawPeer& peer) {
          {
            const std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(peer.request());
          }
          peer.send("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nproxied");
        }) {}
  std::string address() const { return "http://" + server_.host(); }
  std::vector<std::string> requests() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> requests_;
  RawServer server_;
};

// The request line of a request as the proxy kept it.
inline std::string firstLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

}  // namespace corvaly::test
