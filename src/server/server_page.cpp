// SPDX-License-Identifier: GPL-3.0-or-later
// The page itself: its HTML, script and style, and the chart library, all
// compiled into the program, so that nothing is fetched from elsewhere.

#include <httplib.h>

#include <QFile>
#include <mutex>

#include "server/home_server.h"

// Q_INIT_RESOURCE must stand outside any namespace.
static void registerServerPage() { Q_INIT_RESOURCE(server_page); }

namespace corvaly {

namespace {

struct PageFile {
  const char* path;
  const char* resource;
  const char* type;
};

constexpr PageFile kPageFiles[] = {
    {"/", ":/page/index.html", "text/html; charset=utf-8"},
    {"/page.js", ":/page/page.js", "text/javascript; charset=utf-8"},
    {"/page.css", ":/page/page.css", "text/css; charset=utf-8"},
    {"/chart.min.js", ":/page/chart.min.js", "text/javascript; charset=utf-8"},
};

}  // namespace

void HomeServer::routePage() {
  static std::once_flag once;
  std::call_once(once, registerServerPage);
  for (const PageFile& file : kPageFiles) {
    QFile resource(QString::fromLatin1(file.resource));
    if (!resource.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = resource.readAll();
    http_->Get(file.path, [content = bytes.toStdString(), type = file.type](const httplib::Request&,
                                                                           httplib::Response& response) {
      response.set_content(content, type);
    });
  }
}

}  // namespace corvaly
