// SPDX-License-Identifier: GPL-3.0-or-later
// What the page reads besides the list: a watch's 余票走势 from the
// history, the recent hits and alerts, the channels (by name and type
// only) with a test for each, and the stream of events.

#include <httplib.h>

#include <limits>

#include "core/gbk.h"
#include "history/history_recording.h"
#include "history/history_store.h"
#include "history/seat_chart_data.h"
#include "notify/alert_message.h"
#include "server/api_answer.h"
#include "server/home_server.h"
#include "server/watch_json.h"
#include "session/engine.h"
#include "watch/saved_watch_list.h"
#include "watch/travel_dates.h"

namespace corvaly {

namespace {

using nlohmann::json;

// Registers the page's routes for charts, recent hits, notification channels and live events.
// Handlers run on the HTTP server's threads, so what they need from the engine, the watch list or
// the channels is read or changed inside onEngineThread(), and a false return from it is answered
// with 503. The history file is instead opened afresh by each request that reads it, outside that
// call. The event stream outlives its handler: a provider is called again and again, and takes its
// events from events_.
constexpr std::int64_t kRecentAlertsMs = 24LL * 3600 * 1000;
// Applies only when a watch names no trains and the chart route has to pick them from the history.
constexpr std::size_t kMostChartTrains = 30;
constexpr int kMostStreams = 4;
// The wait handed to events_.after() on each turn of a stream; a turn that yields no events sends
// a beat instead.
constexpr std::chrono::milliseconds kStreamBeat{1000};

// Keeps the nesting of the chart: lines hold runs, and runs hold points. Runs stay separate
// arrays, so the breaks between them survive in the JSON.
json chartJson(const SeatChart& chart) {
  json lines = json::array();
  for (const SeatChartLine& line : chart.lines) {
    json runs = json::array();
    for (const std::vector<SeatChartPoint>& run : line.runs) {
      json points = json::array();
      for (const SeatChartPoint& point : run)
        points.push_back({{"t", point.timeMs}, {"v", point.value}, {"text", point.text}, {"hit", point.hit}});
      runs.push_back(points);
    }
    lines.push_back({{"seatClass", line.seatClass}, {"runs", runs}});
  }
  return {{"lines", lines}, {"plentyLevel", chart.plentyLevel}, {"top", chart.top}};
}

// The request's query, or none when it cannot be read.
std::optional<std::map<std::string, std::string>> queryOf(const httplib::Request& request,
                                                          const RequestLimits& limits) {
  // Cuts the raw target after the question mark, so that readQueryString() can apply the limits to
  // it. For "/api/chart?name=A" the mark is at 10 and "name=A" is read; without a mark the query
  // is empty text.
  const std::size_t mark = request.target.find('?');
  return readQueryString(
      mark == std::string::npos ? std::string_view() : std::string_view(request.target).substr(mark + 1), limits);
}

}  // namespace

// Collects what the chart route needs from the watch list and the engine's clock, so it has to run
// inside onEngineThread(). It returns JSON values rather than the SavedWatch pointer, which must
// not be used once that visit is over. Null means there is no such watch, and the route answers
// 404.
json HomeServer::chartOf(const std::string& gbkName) const {
  const SavedWatch* watch = findWatch(watches_.watches(), gbkName);
  if (!watch) return nullptr;
  json days = json::array();
  json trains = json::array();
  // The history keeps its trains and classes in UTF-8.
  for (const std::string& train : watch->trains) trains.push_back(gbkToUtf8(train));
  // A watch stores its classes as indexes into kSeatClasses; the history is matched by class name,
  // so the names are passed on.
  json classes = json::array();
  for (const int c : watch->seatClasses) classes.push_back(kSeatClasses[c].name);
  for (const QDate& day : datesFrom(watch->dates, engine_.clock().today()))
    days.push_back(day.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
  // The stations in GBK, as historyRoute() takes them.
  return {{"from", watch->from}, {"to", watch->to}, {"days", days}, {"trains", trains}, {"classes", classes}};
}

// Reads channelStates_ and the engine's channels, so it is called on the engine thread. Without a
// ChannelDelivery the answer still has its "channels" member, as an empty array.
json HomeServer::channelList() const {
  json list = json::array();
  if (ChannelDelivery* channels = engine_.channels())
    for (const Channel& channel : channels->channels()) {
      // A channel with no entry here gets null for "last", which keeps the member present in each
      // row.
      const auto state = channelStates_.find(channel.name);
      list.push_back({{"name", channel.name.toStdString()},
                      {"type", channel.typeName()},
                      {"enabled", channel.enabled},
                      {"last", state == channelStates_.end() ? json(nullptr) : state->second}});
    }
  return {{"channels", list}};
}

// The handlers capture `this`, so this object must live for as long as the HTTP server can call
// them.
void HomeServer::routeStatus() {
  route("GET", "/api/chart", Access::Read, [this](const httplib::Request& request, httplib::Response& response, const Caller&) {
    const auto query = queryOf(request, limits_);
    if (!query || !query->count("name")) return answerError(response, 400, "badQuery", "请给出提醒的名称（name）");
    json asked;
    // The lambda writes to locals of this handler by reference. That relies on onEngineThread()
    // returning only when the lambda has finished or will not run.
    if (!onEngineThread([&] { asked = chartOf(utf8ToGbk(query->at("name"))); }))
      return answerError(response, 503, "stopping", "服务正在停止");
    if (asked.is_null()) return answerError(response, 404, "noWatch", "没有这个提醒：" + query->at("name"));
    json days = json::array();
    // With no history file the default HistoryOpening has no store. The days are then still
    // listed, each with an empty "trains" array.
    HistoryOpening opening = historyFile_.isEmpty() ? HistoryOpening{} : HistoryStore::openForReading(historyFile_);
    for (const json& day : asked["days"]) {
      json trains = json::array();
      if (opening.store) {
        // The route includes the day, so each travel date is looked up in the history separately.
        const HistoryRoute route =
            historyRoute(asked["from"].get<std::string>(), asked["to"].get<std::string>(), day.get<std::string>());
        std::vector<std::string> names = asked["trains"].get<std::vector<std::string>>();
        // A watch of every train charts the trains the history kept for its classes.
        const std::vector<std::string> classes = asked["classes"].get<std::vector<std::string>>();
        // Trains are taken in the order seatCounts() returns them, each once and only if seen with
        // one of the watch's classes. After 30 names the loop runs on but adds no more.
        if (names.empty())
          for (const KeptSeatCount& count : opening.store->seatCounts(route, "", "", 0))
            if (std::find(names.begin(), names.end(), count.train) == names.end() &&
                std::find(classes.begin(), classes.end(), count.seatClass) != classes.end() &&
                names.size() < kMostChartTrains)
              names.push_back(count.train);
        constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::min();
        for (const std::string& train : names) {
          // A chart joins two records of the same train: the passes made and the seat counts kept.
          // A train whose chart comes out empty is left out of the day.
          const SeatChart chart =
              buildSeatChart(opening.store->passes(route, train, kAll), opening.store->seatCounts(route, train, "", kAll));
          if (!chart.empty()) trains.push_back({{"train", train}, {"chart", chartJson(chart)}});
        }
      }
      days.push_back({{"date", day}, {"trains", trains}});
    }
    // "history" says whether a store was opened, which lets a reader tell a missing history from
    // one that holds nothing for these trains.
    answerJson(response, 200, {{"name", query->at("name")}, {"days", days}, {"history", opening.store != nullptr}});
  });

  route("GET", "/api/recent", Access::Read, [this](const httplib::Request&, httplib::Response& response, const Caller&) {
    json hits = json::array();
    std::int64_t nowMs = 0;
    // Hits and the time are taken in one visit, so the span of alerts below is measured by the
    // engine's clock. The history is read after the visit and does not hold up the engine thread.
    if (!onEngineThread([&] {
          for (const json& hit : recentHits_) hits.push_back(hit);
          nowMs = engine_.clock().now().toMSecsSinceEpoch();
        }))
      return answerError(response, 503, "stopping", "服务正在停止");
    json alerts = json::array();
    if (!historyFile_.isEmpty())
      if (HistoryOpening opening = HistoryStore::openForReading(historyFile_); opening.store) {
        // 24 hours are 86,400,000 ms, so with nowMs at 1,800,000,000,000 the alerts are asked for
        // from 1,799,913,600,000 on. The loop below then reverses the store's order.
        std::vector<AlertRecord> kept = opening.store->alerts(nowMs - kRecentAlertsMs);
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
          // The history keeps them in UTF-8.
          alerts.push_back({{"time", timeJson(QDateTime::fromMSecsSinceEpoch(it->timeMs))},
                            {"kind", it->kind},
                            {"target", it->target},
                            {"result", it->result}});
      }
    answerJson(response, 200, {{"hits", hits}, {"alerts", alerts}});
  });

  route("GET", "/api/channels", Access::Read, [this](const httplib::Request&, httplib::Response& response, const Caller&) {
    json list;
    if (!onEngineThread([&] { list = channelList(); })) return answerError(response, 503, "stopping", "服务正在停止");
    answerJson(response, 200, list);
  });

  route("POST", "/api/channels/test", Access::Change, [this](const httplib::Request& request, httplib::Response& response, const Caller&) {
    const std::optional<json> body = readJsonBody(request.body, limits_);
    // Without a body this is an empty iterator that must not be compared. The test of !body comes
    // first in the condition below for that reason.
    const auto name = body ? body->find("name") : json::const_iterator();
    if (!body || name == body->end() || !name->is_string())
      return answerError(response, 400, "field", "请给出提醒通道的名称（name）", "name");
    bool found = false;
    if (!onEngineThread([&] {
          // With no ChannelDelivery the visit ends with `found` still false, and the answer is 404
          // as for an unknown name.
          ChannelDelivery* channels = engine_.channels();
          if (!channels) return;
          for (const Channel& channel : channels->channels())
            if (channel.name.toStdString() == name->get<std::string>()) {
              found = true;
              // The list passed holds just the matching channel, so the others get no test. The
              // loop does not stop at a match, and channels sharing the name are each tested.
              channels->deliverTo({channel}, testAlertMessage(engine_.clock().now()));
              emit logLine(QStringLiteral("test alert to channel %1").arg(channel.name));
            }
        }))
      return answerError(response, 503, "stopping", "服务正在停止");
    if (!found) return answerError(response, 404, "noChannel", "没有这个提醒通道：" + name->get<std::string>());
    // 202, since the test has only been handed to deliverTo() and its outcome is not part of this
    // answer.
    answerJson(response, 202, {{"testing", name->get<std::string>()}});
  });

  route("GET", "/api/events", Access::Read, [this](const httplib::Request& request, httplib::Response& response, const Caller& caller) {
    // Each stream keeps one of the server's threads.
    if (++streams_ > kMostStreams) {
      // A refused request takes back its own count here, because it never sets the provider whose
      // closing callback does so for accepted streams. With four open, a fifth raises the count to
      // 5 and returns it to 4.
      --streams_;
      return answerError(response, 429, "tooManyStreams", "打开的网页太多，请关掉一些再试");
    }
    // A new stream starts after the latest event. A reconnecting browser sends the last id it saw,
    // and the smaller of the two is used: with latest at 12, an id of 9 resumes at 10, while 40 is
    // cut to 12 so that event 13 is not skipped. Text that is not a number reads as 0.
    std::uint64_t from = events_.latest();
    if (const std::string last = request.get_header_value("Last-Event-ID"); !last.empty())
      from = std::min<std::uint64_t>(from, std::strtoull(last.c_str(), nullptr, 10));
    // The position must outlast this handler and carry over between calls of the provider, so it
    // is shared on the heap and not a captured reference to a local.
    auto seen = std::make_shared<std::uint64_t>(from);
    // Asks an nginx proxy in front not to buffer the response, which would hold events back.
    response.set_header("X-Accel-Buffering", "no");
    // The library calls the provider repeatedly until it returns false or the connection ends. The
    // last callback then gives the stream's place back.
    response.set_chunked_content_provider(
        "text/event-stream",
        [this, seen, key = caller.sessionKey](std::size_t, httplib::DataSink& sink) {
          // A session that has logged out, or gone idle, hears no more.
          if (!key.empty()) {
            // The lock covers only the session check. It is released before the wait for events,
            // which would otherwise hold up others needing guardMutex_.
            const std::lock_guard lock(guardMutex_);
            if (!sessions_.use(key, nowMs())) return false;
          }
          const std::vector<StreamEvent> events = events_.after(*seen, kStreamBeat);
          // Checked after the wait, since the server may have begun to stop in the meantime.
          if (events_.closed() || stopping_) return false;
          // A line starting with a colon is a comment in an event stream and browsers ignore it.
          // Writing it on quiet turns also gives sink.write() a chance to fail when the client is
          // gone.
          std::string text = events.empty() ? std::string(": beat\n\n") : std::string();
          for (const StreamEvent& event : events) {
            text += eventStreamText(event);
            *seen = event.id;
          }
          return sink.write(text.data(), text.size());
        },
        [this](bool) { --streams_; });
  });
}

}  // namespace corvaly
