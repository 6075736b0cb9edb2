// SPDX-License-Identifier: GPL-3.0-or-later
// The server's threads, who may ask, and what the engine tells the page.

#include "server/home_server.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <chrono>
#include <condition_variable>

#include "core/gbk.h"
#include "server/api_answer.h"
#include "server/request_guard.h"
#include "server/watch_json.h"
#include "session/engine.h"
#include "watch/saved_search_list.h"
#include "watch/saved_watch_list.h"

namespace corvaly {

namespace {

// Nothing but the server itself: no script, style, frame or connection elsewhere.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
// Bounds recentHits_: a 51st hit pushes out the oldest.
constexpr std::size_t kRecentHitsKept = 50;

// Goes through compact JSON text to get from Qt's type to nlohmann's. The last argument turns
// exceptions off, so a parse failure would give a discarded value instead of throwing.
nlohmann::json jsonOf(const QJsonArray& rows) {
  return nlohmann::json::parse(QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString(), nullptr, false);
}

}  // namespace

HomeServer::HomeServer(Engine& engine, SavedWatchList& watches, LoginSecrets logins, LoginThrottleLimits throttle,
                       QObject* parent)
    : QObject(parent),
      engine_(engine),
      watches_(watches),
      logins_(std::move(logins)),
      historyFile_(engine.settings().historyFile),
      http_(std::make_unique<httplib::Server>()),
      throttle_(throttle) {
  // A browser keeps a connection open; a short wait lets the server end soon.
  http_->set_keep_alive_timeout(2);
  // Both timeouts are in seconds.
  http_->set_read_timeout(10);
  http_->set_write_timeout(10);
  http_->set_payload_max_length(limits_.maxBodyBytes);
  http_->set_default_headers({{"Content-Security-Policy", kContentSecurityPolicy},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"},
                              {"Cache-Control", "no-store"}});
  // Every address under /api/ but the login's wants a caller, also one no
  // route serves, so that nothing can be learnt without one.
  http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    // rfind with position 0 is a prefix test. Unhandled passes the request on to the routes, so
    // the page's own files load without a session. Without a caller, an unknown address such as
    // /api/nothing gets 401 and not 404.
    if (request.path.rfind("/api/", 0) != 0 || request.path == "/api/login" || callerOf(request))
      return httplib::Server::HandlerResponse::Unhandled;
    answerError(response, 401, "noSession", "请先登录");
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    // httplib also comes here for error statuses set by a route; the test for an empty body keeps
    // the answer that route already wrote.
    if (response.body.empty() && request.path.rfind("/api/", 0) == 0)
      answerError(response, response.status, "notFound", "没有这个地址");
  });
  // The routes are registered before listen() starts the serving thread, so the tables are not
  // altered while requests are being matched.
  routeLogin();
  routeWatches();
  routeSearches();
  routeStatus();
  routePage();
  listenToEngine();
}

// The thread has to be joined before the members it uses go away, and destroying a joinable
// std::thread would terminate the program.
HomeServer::~HomeServer() { stop(); }

// The steady clock does not jump when the system time is set, so ages stay right; the value is no
// time of day.
std::int64_t HomeServer::nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Binding happens here and only the serving on the new thread, so port() is already final when
// this returns true. With port 0 the system picks one and bind_to_any_port returns it; a failed
// bind leaves port_ at -1 and starts no thread.
bool HomeServer::listen(const ListenAddress& address) {
  host_ = address.host;
  port_ = address.port ? (http_->bind_to_port(address.host, address.port) ? address.port : -1)
                       : http_->bind_to_any_port(address.host);
  if (port_ <= 0) return false;
  listening_ = std::thread([this] { http_->listen_after_bind(); });
  return true;
}

QString HomeServer::pageAddress() const {
  // The "any" addresses reach this machine too; the page is opened here.
  const bool any = host_ == "0.0.0.0" || host_ == "::";
  const std::string host = any ? "127.0.0.1" : host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
  return QString::fromStdString("http://" + host + ":" + std::to_string(port_) + "/");
}

// The order matters: stopping_ releases threads waiting in onEngineThread and close() wakes those
// waiting for events, so that the join does not wait on them. A second call, or one without a
// successful listen(), returns before the join.
void HomeServer::stop() {
  stopping_ = true;
  events_.close();
  if (!listening_.joinable()) return;
  http_->stop();
  listening_.join();
}

// A Bearer header decides alone: a wrong token is refused even if a valid cookie came with it. A
// token's Caller has an empty sessionKey, which route() uses to tell the two kinds apart.
std::optional<HomeServer::Caller> HomeServer::callerOf(const httplib::Request& request) {
  const std::string authorization = request.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  if (authorization.rfind(kBearer, 0) == 0) {
    if (logins_.acceptsToken(std::string_view(authorization).substr(kBearer.size()))) return Caller{};
    return std::nullopt;
  }
  const std::optional<std::string> key = sessionKeyInCookies(request.get_header_value("Cookie"));
  if (!key) return std::nullopt;
  // The sessions are shared by the server's threads, so looking one up and marking its use happen
  // under one lock.
  const std::lock_guard lock(guardMutex_);
  const std::optional<WebSession> session = sessions_.use(*key, nowMs());
  if (!session) return std::nullopt;
  return Caller{*key, session->csrfToken};
}

// Wraps the handler so that it runs only after the checks. The caller is looked up again although
// the pre-routing handler did so, since the handler needs it and the session may have ended in
// between. Any method but "GET" is registered as POST.
void HomeServer::route(const char* method, const char* path, Access access, Handler handler) {
  auto guarded = [this, access, handler = std::move(handler)](const httplib::Request& request,
                                                               httplib::Response& response) {
    const std::optional<Caller> caller = callerOf(request);
    if (!caller) return answerError(response, 401, "noSession", "请先登录");
    if (access == Access::Change) {
      const std::string origin = request.get_header_value("Origin");
      const std::string host = request.get_header_value("Host");
      // A token is never sent by a browser on its own: a script's change
      // needs no CSRF token, only no other site's Origin.
      const ChangeRefusal refusal =
          caller->sessionKey.empty()
              ? (originIsOwn(origin, host) ? ChangeRefusal::None : ChangeRefusal::ForeignOrigin)
              : judgeChange(origin, host, request.get_header_value("X-CSRF-Token"), caller->csrfToken);
      if (refusal == ChangeRefusal::ForeignOrigin)
        return answerError(response, 403, "foreignOrigin", "来自其他网站的请求，已拒绝");
      if (refusal != ChangeRefusal::None)
        return answerError(response, 403, "csrfToken", "请求缺少有效的 CSRF 令牌，请重新载入网页");
    }
    handler(request, response, *caller);
  };
  if (std::string_view(method) == "GET")
    http_->Get(path, std::move(guarded));
  else
    http_->Post(path, std::move(guarded));
}

// Must not be called on the engine's thread: the queued work could not run while that thread waits
// here. The lambda holds the mutex while work runs, so the caller cannot leave midway, and the
// reference to work stays valid for as long as it is used.
bool HomeServer::onEngineThread(const std::function<void()>& work) {
  struct Hand {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
  };
  // Shared, because the queued lambda may run after this function has given up and returned; it
  // then finds abandoned set and does not touch work.
  auto hand = std::make_shared<Hand>();
  QMetaObject::invokeMethod(
      this,
      [hand, &work] {
        const std::lock_guard lock(hand->mutex);
        if (hand->abandoned) return;
        work();
        hand->finished = true;
        hand->done.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(hand->mutex);
  // The engine's thread may be the one stopping the server, waiting for
  // this thread: then the work is given up.
  while (!hand->finished) {
    if (stopping_) {
      hand->abandoned = true;
      return false;
    }
    // stop() does not notify this condition variable, so the flag is looked at again after at most
    // about 100 ms of waiting.
    hand->done.wait_for(lock, std::chrono::milliseconds(100));
  }
  return true;
}

void HomeServer::listenToEngine() {
  connect(&engine_, &Engine::hitsFound, this, &HomeServer::remember);
  connect(&engine_, &Engine::passEnded, this, [this](const SeatWatchJob& job, bool succeeded, const QString& error) {
    events_.publish("pass", {{"watch", gbkToUtf8(job.name)},
                             {"date", job.date},
                             {"succeeded", succeeded},
                             {"error", error.toStdString()},
                             {"time", timeJson(engine_.clock().now())}});
  });
  connect(&engine_, &Engine::newPosts, this, [this](const QDateTime& time, const QJsonArray& rows) {
    events_.publish("posts", {{"time", timeJson(time)}, {"rows", jsonOf(rows)}});
  });
  connect(&engine_, &Engine::channelReported, this, &HomeServer::rememberReport);
  // The event carries no data; it only tells the page that the list has changed.
  connect(&watches_, &SavedWatchList::changed, this, [this] { events_.publish("watches", nlohmann::json::object()); });
  connect(&watches_, &SavedWatchList::failed, this, [this](const QString& message) { listFailure_ = message; });
  // Asked once, during construction, so searches the engine opens later are not listened to.
  if (SavedSearchList* searches = engine_.savedSearches()) {
    connect(searches, &SavedSearchList::postsFound, this, [this](const std::string& name, const QJsonArray& rows) {
      events_.publish("searchPosts",
                      {{"search", gbkToUtf8(name)}, {"time", timeJson(engine_.clock().now())}, {"rows", jsonOf(rows)}});
    });
    connect(searches, &SavedSearchList::changed, this, [this] { events_.publish("searches", nlohmann::json::object()); });
    connect(searches, &SavedSearchList::failed, this, [this](const QString& message) { searchFailure_ = message; });
  }
}

void HomeServer::remember(const SeatWatchJob& job, const std::vector<SeatHit>& hits) {
  for (const SeatHit& hit : hits) {
    nlohmann::json seen = {{"time", timeJson(engine_.clock().now())},
                           {"watch", gbkToUtf8(job.name)},
                           {"date", job.date},
                           {"line", seatHitLine(hit, job.date).toStdString()}};
    emit logLine(QStringLiteral("hit: %1 %2").arg(toQString(job.name), seatHitLine(hit, job.date)));
    // This passes a copy, so it has to come before seen is moved into recentHits_, which runs from
    // newest to oldest.
    events_.publish("hit", seen);
    recentHits_.push_front(std::move(seen));
    if (recentHits_.size() > kRecentHitsKept) recentHits_.pop_back();
  }
}

void HomeServer::rememberReport(const ChannelReport& report) {
  const QString time = engine_.clock().now().toString(QStringLiteral("HH:mm:ss"));
  // Three cases: delivered with the time, failed with the seconds until the next try, or failed
  // for good with only the reason.
  const QString state =
      report.arrived ? QStringLiteral("%1 已送达 %2").arg(report.channel, time)
      : !report.final
          ? QStringLiteral("%1 发送失败，%2 秒后重试：%3").arg(report.channel).arg(report.nextTryIn.count()).arg(report.reason)
          : QStringLiteral("%1 发送失败：%2").arg(report.channel, report.reason);
  const nlohmann::json told = {{"channel", report.channel.toStdString()},
                               {"type", report.type.toStdString()},
                               {"arrived", report.arrived},
                               {"final", report.final},
                               {"reason", report.reason.toStdString()},
                               {"watch", report.alertWatch.toStdString()},
                               {"alertTime", timeJson(report.alertTime)},
                               {"text", state.toStdString()}};
  // Holds the last report to come in for the channel, whatever alert it was about, unlike
  // deliveries_ below, which goes by alert time.
  channelStates_[report.channel] = told;
  if (!report.alertWatch.isEmpty()) {
    // operator[] creates a null entry for a first report, hence the is_null test before alertTime
    // is read. Because of <=, a later report of the same alert replaces the earlier one, so a
    // failed try gives way to its successful retry.
    nlohmann::json& shown = deliveries_[report.alertWatch][report.channel];
    // A report of an older alert does not hide the newer one's.
    if (shown.is_null() || shown["alertTime"] <= told["alertTime"]) shown = told;
  }
  events_.publish("channel", told);
}

}  // namespace corvaly
