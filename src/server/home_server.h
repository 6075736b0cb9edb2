// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The home server of `corvaly-cli serve`: the page and the JSON interface
// (docs/server.md) over HTTP, on threads of its own, in front of the engine
// and the saved watch list, which it reaches only on their own thread.
// Every route under /api/ but the login wants a session (a cookie, or a
// token as "Authorization: Bearer"); a change also wants an Origin that is
// the server's own, or none, and a cookie's session its CSRF token.
// Nothing it answers holds a secret of the settings or the logins.
// Defined in home_server.cpp and the server_api_*.cpp files.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "server/event_stream.h"
#include "server/listen_address.h"
#include "server/login_secrets.h"
#include "server/login_throttle.h"
#include "server/request_parts.h"
#include "server/web_sessions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace corvaly {

class Engine;
class SavedSearchList;
class SavedWatchList;
struct ChannelReport;
struct SeatHit;
struct SeatWatchJob;

class HomeServer : public QObject {
  Q_OBJECT
 public:
  // `engine` with its channels opened and `watches` its saved list; both
  // must outlive the server. The saved searches are those the engine has
  // opened before, if any.
  HomeServer(Engine& engine, SavedWatchList& watches, LoginSecrets logins, LoginThrottleLimits throttle = {},
             QObject* parent = nullptr);
  ~HomeServer() override;  // stops

  // Listens on `address` (port 0: any free one) and serves from now on.
  // False when the address cannot be had.
  bool listen(const ListenAddress& address);
  int port() const { return port_; }
  // The page's address for a browser on this machine: "http://127.0.0.1:PORT/".
  QString pageAddress() const;
  // Ends the event streams and the requests in flight, and stops listening.
  void stop();

 signals:
  // What happened, one line each, for the program's log (UTF-8).
  void logLine(const QString& line);

 private:
  // Who asks: a session's (with its CSRF token) or a token's (a script).
  struct Caller {
    std::string sessionKey;  // empty for a token
    std::string csrfToken;
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&, const Caller&)>;
  enum class Access { Read, Change };

  void route(const char* method, const char* path, Access access, Handler handler);
  void routeLogin();
  void routeWatches();
  void routeSearches();
  void routeStatus();
  void routePage();
  // Milliseconds on the steady clock the sessions and the throttle count in.
  static std::int64_t nowMs();
  // The caller of a request, if it has a session or a token.
  std::optional<Caller> callerOf(const httplib::Request& request);
  // Runs `work` on the engine's thread and waits for it; false when the
  // server stops first (work then never runs).
  bool onEngineThread(const std::function<void()>& work);
  void listenToEngine();
  void remember(const SeatWatchJob& job, const std::vector<SeatHit>& hits);
  void rememberReport(const ChannelReport& report);

  nlohmann::json watchList() const;  // engine thread
  nlohmann::json searchList() const;  // engine thread
  // Runs `change` on the engine's thread with the saved searches, unless
  // they cannot be changed now, and answers with the status (first
  // `okStatus`) and the body it sets.
  void answerSearchChange(httplib::Response& response, int okStatus,
                          const std::function<void(SavedSearchList&, int& status, nlohmann::json& answer)>& change);
  nlohmann::json chartOf(const std::string& gbkName) const;  // engine thread: the days and trains
  nlohmann::json channelList() const;  // engine thread

  Engine& engine_;
  SavedWatchList& watches_;
  const LoginSecrets logins_;
  const QString historyFile_;  // read by the server's threads
  std::mutex passwordCheck_;   // one slow hash at a time: each takes much memory
  RequestLimits limits_;
  std::unique_ptr<httplib::Server> http_;
  std::thread listening_;
  int port_ = 0;
  std::string host_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> streams_{0};
  EventStream events_;

  std::mutex guardMutex_;  // the sessions and the throttle, used from the server's threads
  WebSessions sessions_;
  LoginThrottle throttle_;

  // Engine thread only.
  QString listFailure_;    // why the list was last not written
  QString searchFailure_;  // why the saved searches were last not written
  std::deque<nlohmann::json> recentHits_;
  std::map<QString, std::map<QString, nlohmann::json>> deliveries_;  // by watch, by channel
  std::map<QString, nlohmann::json> channelStates_;                   // by channel
};

}  // namespace corvaly
