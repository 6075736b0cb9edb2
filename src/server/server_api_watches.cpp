// SPDX-License-Identifier: GPL-3.0-or-later
// The watch list through the JSON interface: read, add and edit with the
// watch editor's checks, pause, resume and remove, and the station
// suggestions of the editor's station boxes.

#include <httplib.h>

#include <algorithm>

#include "core/gbk.h"
#include "core/settings.h"
#include "fetch/pace_shortfall.h"
#include "server/api_answer.h"
#include "server/home_server.h"
#include "server/watch_json.h"
#include "session/engine.h"
#include "stations/station_match.h"
#include "watch/saved_watch_list.h"

namespace corvaly {

namespace {

// Serves the watch list to the page and applies the changes the page asks for. A handler reads and
// checks the shape of the request on its own thread, then does the rest in one visit through
// onEngineThread(), so that the checks and the change see the same list. The visit only fills in a
// status and an answer, which are sent once it is over. Names are GBK in the list and UTF-8 in
// JSON, and are converted on the way in and out.
constexpr std::size_t kMostSuggestions = 20;

}  // namespace

// Reads the watches, their runner and deliveries_, so it is called on the engine thread. Pausing,
// resuming and removing answer with it too, which gives the page the state after the change
// without a second request.
nlohmann::json HomeServer::watchList() const {
  nlohmann::json list = nlohmann::json::array();
  for (const SavedWatch& watch : watches_.watches()) {
    nlohmann::json row = watchJson(watch, watches_.runner(), engine_.clock());
    nlohmann::json delivered = nlohmann::json::array();
    // Deliveries are kept by watch name and then by channel; only the reports are passed on. A
    // watch with none gets an empty array.
    if (const auto found = deliveries_.find(toQString(watch.name)); found != deliveries_.end())
      for (const auto& [channel, report] : found->second) delivered.push_back(report);
    row["delivery"] = delivered;
    list.push_back(std::move(row));
  }
  // Both notes are optional and become empty strings when there is nothing to say, so the page
  // finds the members in each answer.
  const std::optional<WatchRunHolder>& elsewhere = watches_.runElsewhere();
  const std::optional<PaceShortfall> shortfall = watches_.runner().paceShortfall();
  return {{"watches", list},
          {"readOnly", watches_.readOnly()},
          {"fault", watches_.faultNote().toStdString()},
          {"runElsewhere", elsewhere ? runElsewhereNote(*elsewhere).toStdString() : std::string()},
          {"paceNote", shortfall ? paceShortfallText(*shortfall) : std::string()}};
}

void HomeServer::routeWatches() {
  route("GET", "/api/watches", Access::Read, [this](const httplib::Request&, httplib::Response& response, const Caller&) {
    nlohmann::json list;
    if (!onEngineThread([&] { list = watchList(); })) return answerError(response, 503, "stopping", "服务正在停止");
    answerJson(response, 200, list);
  });

  // Add and edit: the form checked as the editor checks it, then the list
  // changed as the window changes it. `editing` is the name of the watch
  // edited, empty to add.
  const auto save = [this](const httplib::Request& request, httplib::Response& response, bool editing) {
    const std::optional<nlohmann::json> body = readJsonBody(request.body, limits_);
    if (!body) return answerError(response, 400, "badBody", "请求的内容不是有效的 JSON 对象");
    // The first of two checks: this one looks only at the JSON types and needs no engine. The
    // values are judged by checkWatchInput() inside the visit, because that needs the engine's
    // clock.
    const auto input = watchInputFromJson(*body);
    if (const auto* problem = std::get_if<WatchFormProblem>(&input))
      return answerError(response, 400, "field", problem->message, problem->member);
    std::string oldName;
    // Only an edit needs "oldName". The "name" member may hold a new name, so it cannot tell which
    // watch is meant.
    if (editing) {
      const auto found = body->find("oldName");
      if (found == body->end() || !found->is_string())
        return answerError(response, 400, "field", "缺少要修改的提醒的名称", "oldName");
      oldName = utf8ToGbk(found->get<std::string>());
    }
    int status = 200;
    nlohmann::json answer;
    const bool ran = onEngineThread([&] {
      // Records an error in place of the answer. It returns nothing, so `return fail(...)` both
      // sets the error and leaves the visit.
      const auto fail = [&](int code, const std::string& kind, const std::string& message,
                            const std::string& field = {}) {
        status = code;
        answer = {{"error", {{"code", kind}, {"message", message}}}};
        if (!field.empty()) answer["error"]["field"] = field;
      };
      if (watches_.readOnly()) return fail(409, "readOnly", watches_.faultNote().toStdString());
      // Points into the list's own vector, so it may be dereferenced only until replace() or add()
      // changes that vector. After that it serves just to tell an edit from an addition.
      const SavedWatch* old = editing ? findWatch(watches_.watches(), oldName) : nullptr;
      if (editing && !old) return fail(404, "noWatch", "没有这个提醒：" + gbkToUtf8(oldName));
      const WatchInputCheck checked =
          checkWatchInput(std::get<WatchInput>(input), Settings::kLeastWatchIntervalSeconds, engine_.clock());
      // The hint is GBK, unlike the texts written here. watchFieldMember() turns the field into
      // the form's member name, so the page can show the hint beside the right box.
      if (const auto* problem = std::get_if<WatchInputProblem>(&checked))
        return fail(400, "field", gbkToUtf8(problem->hint), watchFieldMember(problem->field));
      SavedWatch watch = std::get<SavedWatch>(checked);
      // Only a name that was typed is refused on a clash; one made up for an unnamed watch is left
      // to the list to make distinct. Comparing with `old` lets an edited watch keep its own name.
      const bool named = !std::get<WatchInput>(input).name.empty();
      const SavedWatch* clash = findWatch(watches_.watches(), watch.name);
      if (named && clash && clash != old) return fail(400, "field", "已有同名的提醒，请换一个名称！", "name");
      // Worked out before the list changes, while `old` is still valid. Editing the third watch
      // gives 2; adding to a list of five gives 5, the place of the new last element.
      const std::size_t index = old ? std::size_t(old - watches_.watches().data()) : watches_.watches().size();
      bool saved;
      if (old) {
        // The form has no member for pausing, so the state is carried over; without this line an
        // edit would lose it.
        watch.paused = old->paused;
        saved = watches_.replace(oldName, watch);
      } else {
        saved = watches_.add(watch);
      }
      if (!saved) return fail(500, "notSaved", listFailure_.toStdString());
      // In its place, with the name the list gave it (a number added on a clash).
      const std::vector<SavedWatch>& now = watches_.watches();
      // Read back from the list and not from `watch`, whose name may differ from the one kept. If
      // the index is past the end, the last watch is used.
      const SavedWatch& kept = index < now.size() ? now[index] : now.back();
      status = old ? 200 : 201;
      answer = {{"watch", watchJson(kept, watches_.runner(), engine_.clock())}};
      emit logLine(QStringLiteral("%1 watch %2").arg(old ? QStringLiteral("edited") : QStringLiteral("added"),
                                                    toQString(kept.name)));
    });
    // Here the visit did not run, so status and answer still hold their initial values and must
    // not be sent.
    if (!ran) return answerError(response, 503, "stopping", "服务正在停止");
    answerJson(response, status, answer);
  };
  route("POST", "/api/watches", Access::Change,
        [save](const httplib::Request& request, httplib::Response& response, const Caller&) {
          save(request, response, false);
        });
  route("POST", "/api/watches/edit", Access::Change,
        [save](const httplib::Request& request, httplib::Response& response, const Caller&) {
          save(request, response, true);
        });

  // pause, resume and remove take names; pause-all and resume-all none.
  struct Change {
    const char* path;
    // Goes into the log and also selects the call made on the list below, so changing the wording
    // here means changing the comparisons too.
    const char* word;
    // When false the request body is not read at all.
    bool named;
  };
  // Registers the same handler once for each row. The lambda copies its row, since the loop
  // variable is gone by the time a request comes; the pointers in it refer to string literals,
  // which last.
  for (const Change change : {Change{"/api/watches/pause", "paused", true}, Change{"/api/watches/resume", "resumed", true},
                              Change{"/api/watches/remove", "removed", true},
                              Change{"/api/watches/pause-all", "paused all", false},
                              Change{"/api/watches/resume-all", "resumed all", false}}) {
    route("POST", change.path, Access::Change,
          [this, change](const httplib::Request& request, httplib::Response& response, const Caller&) {
            std::vector<std::string> names;
            if (change.named) {
              const std::optional<nlohmann::json> body = readJsonBody(request.body, limits_);
              const std::optional<std::vector<std::string>> given = body ? namesInBody(*body) : std::nullopt;
              // A missing or unreadable body, a wrong "names" member and an empty list are
              // answered alike, so a named change goes on only with at least one name.
              if (!given || given->empty())
                return answerError(response, 400, "field", "请给出提醒的名称（names）", "names");
              names = *given;
            }
            int status = 200;
            nlohmann::json answer;
            // The existence checks and the change share one visit. Split in two, a watch could be
            // removed between them.
            const bool ran = onEngineThread([&] {
              if (watches_.readOnly()) {
                status = 409;
                answer = {{"error", {{"code", "readOnly"}, {"message", watches_.faultNote().toStdString()}}}};
                return;
              }
              // All of them or none, as `watches` changes them.
              for (const std::string& name : names)
                if (!findWatch(watches_.watches(), name)) {
                  status = 404;
                  answer = {{"error", {{"code", "noWatch"}, {"message", "没有这个提醒：" + gbkToUtf8(name)}}}};
                  return;
                }
              // A string_view, so that the comparisons below look at the characters and not at the
              // addresses of the literals.
              const std::string_view word = change.word;
              // Words not compared here fall through to setPaused(): "paused" passes true and
              // "resumed" false. A new row therefore needs its own branch, or it would act as a
              // resume.
              const bool saved = word == "removed"       ? watches_.remove(names)
                                 : word == "paused all"  ? watches_.setAllPaused(true)
                                 : word == "resumed all" ? watches_.setAllPaused(false)
                                                         : watches_.setPaused(names, word == "paused");
              if (!saved) {
                status = 500;
                answer = {{"error", {{"code", "notSaved"}, {"message", listFailure_.toStdString()}}}};
                return;
              }
              answer = watchList();
              QStringList said;
              for (const std::string& name : names) said << toQString(name);
              emit logLine(QStringLiteral("%1 %2").arg(QString::fromUtf8(change.word), said.join(QStringLiteral(", "))));
            });
            if (!ran) return answerError(response, 503, "stopping", "服务正在停止");
            answerJson(response, status, answer);
          });
  }

  route("GET", "/api/stations", Access::Read, [this](const httplib::Request& request, httplib::Response& response, const Caller&) {
    const std::size_t mark = request.target.find('?');
    const auto query = readQueryString(mark == std::string::npos ? std::string_view() : std::string_view(request.target).substr(mark + 1), limits_);
    if (!query) return answerError(response, 400, "badQuery", "地址里的参数无法读取");
    // A request without "q", or text that yields no suggestions, is answered with 200 and an empty
    // list, not an error.
    const auto typed = query->find("q");
    nlohmann::json names = nlohmann::json::array();
    if (typed != query->end())
      if (const auto found = stationSuggestions(utf8ToGbk(typed->second)))
        for (std::size_t i = 0; i < found->size() && i < kMostSuggestions; ++i) names.push_back(gbkToUtf8((*found)[i]));
    answerJson(response, 200, {{"stations", names}});
  });
}

}  // namespace corvaly
