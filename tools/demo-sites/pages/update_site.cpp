// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/version.h"
#include "pages/demo_sites.h"

namespace corvaly::demo {

namespace {

// The newer release that --announce-update offers.
constexpr std::int64_t kNewerVersionDate = 201102011200;
constexpr const char* kReleasePath = "/download/corvaly-v0.6-demo.bin";

// Sent in pieces with a pause between them, so that the progress bar is seen
// moving for a few seconds.
constexpr size_t kReleaseBytes = 1024 * 1024;
constexpr size_t kPieceBytes = 16 * 1024;
constexpr auto kPause = std::chrono::milliseconds(50);

std::string releaseBody() {
  const std::string line =
      "Corvaly demo release v0.6: stand-in bytes of the demo update server, not a program.\n";
  std::string body;
  body.reserve(kReleaseBytes + line.size());
  while (body.size() < kReleaseBytes) body += line;
  body.resize(kReleaseBytes);
  return body;
}

// The description of the release on offer, with its checksum: by default the
// running one, so that a demo start opens no update window.
std::string updateDescription(const DemoOptions& options) {
  const std::int64_t date = options.announceUpdate ? kNewerVersionDate : kBuiltInVersionDate;
  const std::string body = releaseBody();
  const QByteArray sha256 =
      QCryptographicHash::hash(QByteArray(body.data(), static_cast<qsizetype>(body.size())),
                               QCryptographicHash::Sha256)
          .toHex();
  return "{\"updateInfo\":{\"versionDate\":" + std::to_string(date) + ",\"url\":\"http://" + options.host +
         kReleasePath + "\",\"sha256\":\"" + sha256.toStdString() + "\"}}\n";
}

}  // namespace

void registerUpdateSite(httplib::Server& server, const DemoOptions& options) {
  server.Get("/updateInfo.html", [options](const httplib::Request&, httplib::Response& res) {
    res.set_content(updateDescription(options), "text/html; charset=utf-8");
  });
  server.Get(kReleasePath, [](const httplib::Request&, httplib::Response& res) {
    auto body = std::make_shared<const std::string>(releaseBody());
    res.set_content_provider(body->size(), "application/octet-stream",
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                               std::this_thread::sleep_for(kPause);
                               return sink.write(body->data() + offset, std::min(length, kPieceBytes));
                             });
  });
}

}  // namespace corvaly::demo
