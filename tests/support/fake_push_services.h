// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stand-ins for the push services on 127.0.0.1: each checks every request
// the way its service does (path, method, headers, body fields, the robots'
// signatures) and answers as it is told: success, the service's own error,
// a server error, a stall, garbage, or a long error that echoes the
// channel's secret where a cut of the answer would fall inside it.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "notify/channel_config.h"
#include "support/local_server.h"

namespace corvaly::test {

enum class FakeAnswer { Success, ServiceError, ServerError, Stall, Garbage, LongEcho };

// HMAC-SHA256 written out from its definition, apart from the program's.
QByteArray referenceHmacSha256(const QByteArray& key, const QByteArray& message);

// The channels of INI-like sections, read as the settings reader reads them.
std::vector<Channel> channelsOf(
    const std::vector<std::pair<QString, std::vector<std::pair<std::string, std::string>>>>& sections);

class FakePushService {
 public:
  explicit FakePushService(ChannelType type, FakeAnswer answer = FakeAnswer::Success);
  ~FakePushService();  // ends a stall
  FakePushService(const FakePushService&) = delete;
  FakePushService& operator=(const FakePushService&) = delete;

  void answerWith(FakeAnswer answer) { answer_ = answer; }
  // The keys of a channel that sends here, type= among them.
  std::vector<std::pair<std::string, std::string>> keys() const;
  Channel channel(const QString& name) const;
  // What must never be shown: the tokens, keys, secrets and the address paths.
  std::vector<std::string> secrets() const;
  // What the service's own error answer carries, e.g. "errcode 310000".
  std::string errorCode() const;

  int requests() const;
  // Every way a request differed from what the service takes.
  std::vector<std::string> faults() const;
  // The alert texts (title and text) of the requests, as the service read them.
  std::vector<std::string> texts() const;

 private:
  void check(const httplib::Request& request);
  void reply(const httplib::Request& request, httplib::Response& response);
  void fault(const std::string& what);

  ChannelType type_;
  std::atomic<FakeAnswer> answer_;
  std::atomic<bool> ending_{false};
  LocalServer server_;
  mutable std::mutex lock_;
  int requests_ = 0;
  std::vector<std::string> faults_;
  std::vector<std::string> texts_;
};

}  // namespace corvaly::test
