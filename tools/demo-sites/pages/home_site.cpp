// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/demo_sites.h"

namespace corvaly::demo {

// Answers "/" with one fixed UTF-8 page saying that the local sites show demo data. The options
// are ignored, so the configured latency does not apply here.
void registerHomeSite(httplib::Server& server, const DemoOptions&) {
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>Corvaly</title></head>"
        "<body><h1>Corvaly</h1><p>本机演示站点：余票、时刻表等页面均为演示数据，并非真实网站。</p></body></html>",
        "text/html; charset=utf-8");
  });
}

}  // namespace corvaly::demo
