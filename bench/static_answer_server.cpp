// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of serve_measures.py: the HTTP library of the home server,
// set up as it is (keep-alive, timeouts, the same answer headers), sending
// the files given as they are, the Nth at /N, from memory. Prints its port,
// then serves until killed.
//
// usage: static_answer_server FILE...

#include <httplib.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  httplib::Server server;
  server.set_keep_alive_timeout(2);
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  server.set_default_headers({{"Content-Security-Policy", "default-src 'none'"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"},
                              {"Cache-Control", "no-store"}});
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << "static_answer_server: cannot read " << argv[i] << '\n';
      return 2;
    }
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server.Get("/" + std::to_string(i), [body = std::move(body)](const httplib::Request&, httplib::Response& response) {
      response.set_content(body, "application/octet-stream");
    });
  }
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::cout << port << std::endl;
  server.listen_after_bind();
}
