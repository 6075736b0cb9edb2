// SPDX-License-Identifier: GPL-3.0-or-later
// The saved resale searches through the JSON interface: read with their
// newest posts, add with the checks of `searches add`, pause, resume and
// remove.

#include <httplib.h>

#include "core/gbk.h"
#include "server/api_answer.h"
#include "server/home_server.h"
#include "server/search_json.h"
#include "session/engine.h"
#include "watch/saved_search_list.h"

namespace corvaly {

namespace {

using json = nlohmann::json;

// Lists the saved searches and changes them, with the work on the list done on the engine's
// thread. Each POST route reads its body first, then hands answerSearchChange a function that
// makes the change and fills in a status and an answer; the reply is sent afterwards.
// refusalOfChange is asked before that function runs, so it can count on a list that is open and
// not read-only. errorJson gives an error as a value, which such a function can store as its
// answer.
json errorJson(const std::string& code, const std::string& message, const std::string& field = {}) {
  json error = {{"code", code}, {"message", message}};
  if (!field.empty()) error["field"] = field;
  return {{"error", error}};
}

// Why the searches cannot be changed now; null when they can.
json refusalOfChange(const SavedSearchList* searches) {
  if (!searches) return errorJson("readOnly", "没有打开搜索列表");
  if (searches->readOnly()) return errorJson("readOnly", searches->faultNote().toStdString());
  return nullptr;
}

}  // namespace

// Reads the engine's list directly, so it has to run on the engine's thread: the GET route goes
// through onEngineThread for it, and the pause, resume and remove routes call it when they are
// there already.
json HomeServer::searchList() const {
  json list = json::array();
  const SavedSearchList* searches = engine_.savedSearches();
  // With no list open the page gets the same four members, empty and read-only, and needs no case
  // of its own.
  if (!searches) return {{"searches", list}, {"readOnly", true}, {"fault", ""}, {"runElsewhere", ""}};
  for (const SavedSearch& search : searches->searches())
    list.push_back(searchJson(search, searches->runner(), engine_.clock()));
  const std::optional<WatchRunHolder>& elsewhere = searches->runElsewhere();
  return {{"searches", list},
          {"readOnly", searches->readOnly()},
          {"fault", searches->faultNote().toStdString()},
          {"runElsewhere", elsewhere ? runElsewhereNote(*elsewhere).toStdString() : std::string()}};
}

// Runs one change on the engine's thread and answers with its result. status starts as okStatus,
// so change sets it only to report a failure. status and answer are locals captured by reference
// and read right afterwards, so onEngineThread must not return while the function may still run.
void HomeServer::answerSearchChange(
    httplib::Response& response, int okStatus,
    const std::function<void(SavedSearchList&, int& status, json& answer)>& change) {
  int status = okStatus;
  json answer;
  const bool ran = onEngineThread([&] {
    SavedSearchList* searches = engine_.savedSearches();
    if (json refused = refusalOfChange(searches); !refused.is_null()) {
      status = 409;
      answer = std::move(refused);
      return;
    }
    // Emptied first, so that a text left by an earlier failure is not sent as the reason for this
    // one.
    searchFailure_.clear();
    change(*searches, status, answer);
  });
  // Nothing ran, so answer was not filled and must not be sent.
  if (!ran) return answerError(response, 503, "stopping", "服务正在停止");
  answerJson(response, status, answer);
}

void HomeServer::routeSearches() {
  route("GET", "/api/searches", Access::Read,
        [this](const httplib::Request&, httplib::Response& response, const Caller&) {
          json list;
          if (!onEngineThread([&] { list = searchList(); }))
            return answerError(response, 503, "stopping", "服务正在停止");
          answerJson(response, 200, list);
        });

  route("POST", "/api/searches", Access::Change,
        [this](const httplib::Request& request, httplib::Response& response, const Caller&) {
          const std::optional<json> body = readJsonBody(request.body, limits_);
          if (!body) return answerError(response, 400, "badBody", "请求的内容不是有效的 JSON 对象");
          answerSearchChange(response, 201, [&](SavedSearchList& list, int& status, json& answer) {
            SavedSearchList* searches = &list;
            auto checked = searchFromForm(*body, engine_.clock());
            if (const auto* problem = std::get_if<SearchFormProblem>(&checked)) {
              status = 400;
              answer = errorJson("field", problem->message, problem->member);
              return;
            }
            const SavedSearch search = std::get<SavedSearch>(std::move(checked));
            // Only a name the form itself sent can be refused as taken; when it was left out or
            // empty, that test is passed over.
            const bool named = body->contains("name") && body->at("name").is_string() &&
                               !body->at("name").get<std::string>().empty();
            if (named && findSearch(searches->searches(), search.name)) {
              status = 400;
              answer = errorJson("field", "已有同名的搜索，请换一个名称！", "name");
              return;
            }
            // A second search asking the same would only double the requests to the boards.
            if (const SavedSearch* same = findSameSearch(searches->searches(), search)) {
              status = 409;
              answer = errorJson("sameSearch", "已保存的搜索“" + gbkToUtf8(same->name) + "”已经搜这些转让信息");
              return;
            }
            // A success reported by add is not enough: the search must also be found in the list,
            // because the lookup for kept below is followed without another null test.
            if (!searches->add(search) || !findSameSearch(searches->searches(), search)) {
              status = 500;
              answer = errorJson("notSaved", searchFailure_.toStdString());
              return;
            }
            const SavedSearch& kept = *findSameSearch(searches->searches(), search);
            answer = {{"search", searchJson(kept, searches->runner(), engine_.clock())}};
            emit logLine(QStringLiteral("added search %1").arg(toQString(kept.name)));
          });
        });

  struct Change {
    const char* path;
    const char* word;
  };
  for (const Change change : {Change{"/api/searches/pause", "paused"}, Change{"/api/searches/resume", "resumed"},
                              Change{"/api/searches/remove", "removed"}}) {
    // change is captured by value, since the loop variable is gone when a request comes. Its
    // pointers name string literals, which last as long as the program.
    route("POST", change.path, Access::Change,
          [this, change](const httplib::Request& request, httplib::Response& response, const Caller&) {
            const std::optional<json> body = readJsonBody(request.body, limits_);
            const std::optional<std::vector<std::string>> names = body ? namesInBody(*body) : std::nullopt;
            // namesInBody accepts an empty list, which would otherwise change nothing and still
            // answer 200.
            if (!names || names->empty())
              return answerError(response, 400, "field", "请给出搜索的名称（names）", "names");
            answerSearchChange(response, 200, [&](SavedSearchList& list, int& status, json& answer) {
              SavedSearchList* searches = &list;
              // All of them or none, as `searches` changes them.
              for (const std::string& name : *names)
                if (!findSearch(searches->searches(), name)) {
                  // Every name is looked up before the first change: with "A" and "B" asked for
                  // and no B saved, the answer is 404 and A stays as it was.
                  status = 404;
                  answer = errorJson("noSearch", "没有这个搜索：" + gbkToUtf8(name));
                  return;
                }
              const std::string_view word = change.word;
              for (const std::string& name : *names) {
                // setPaused gets true for "paused" and false for "resumed", the one other word
                // that comes this far.
                const bool saved = word == "removed" ? searches->remove(name) : searches->setPaused(name, word == "paused");
                if (!saved) {
                  status = 500;
                  answer = errorJson("notSaved", searchFailure_.toStdString());
                  return;
                }
              }
              answer = searchList();
              QStringList said;
              for (const std::string& name : *names) said << toQString(name);
              emit logLine(QStringLiteral("%1 search %2")
                               .arg(QString::fromUtf8(change.word), said.join(QStringLiteral(", "))));
            });
          });
  }
}

}  // namespace corvaly
