// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/search_json.h"

#include <QMutexLocker>

#include "core/gbk.h"
#include "resale/resale_collection.h"
#include "resale/resale_dates.h"
#include "resale/resale_filters.h"
#include "watch/watch_state.h"

namespace corvaly {

namespace {

using json = nlohmann::json;

// Translates between the GBK texts of saved searches and the UTF-8 JSON of the page, in both
// directions. searchJson builds a search's object from its fields, the watch state and the runner,
// with postJson making each post's entry; a post's age falls back to its own postTime text when
// postedAt is not valid. searchFromForm copies the form's texts into a SearchInput, has
// checkSearchInput judge it, and turns a problem into a form member and a message.
json postJson(const ResalePost& post, const Clock& clock) {
  // A board's address that is no web page's is not offered as a link.
  const std::string address = isOpenablePostAddress(post.postURL) ? post.postURL : std::string();
  return {{"train", gbkToUtf8(post.trainNo)},
          {"from", gbkToUtf8(post.startStation)},
          {"to", gbkToUtf8(post.endStation)},
          {"seat", gbkToUtf8(post.seatType)},
          {"tickets", gbkToUtf8(post.ticketCount)},
          {"date", gbkToUtf8(post.departDate)},
          {"board", gbkToUtf8(post.sourceName)},
          {"age", gbkToUtf8(post.postedAt.isValid() ? postAge(post.postedAt, clock) : post.postTime)},
          {"address", gbkToUtf8(address)}};
}

}  // namespace

json searchJson(const SavedSearch& search, const SearchRunner& runner, const Clock& clock) {
  const WatchStatus status = watchStatus({.paused = search.paused, .datesLeft = !search.ended(clock)});
  json posts = json::array();
  if (const ResaleCollection* collection = runner.collection(search.name)) {
    // Held while the loop uses references into posts(), and let go at the end of this block.
    const QMutexLocker lock(&collection->listLock());
    const std::vector<ResaleListEntry>& all = collection->posts();
    // The walk starts at the list's end, where the newest posts are. The limit counts matching
    // posts only: one of another day or seat does not use up any of the ten places.
    for (auto it = all.rbegin(); it != all.rend() && posts.size() < kNewestPostsShown; ++it)
      if (dateMatches(search.query.date, it->info.departDate) && seatTypeMatches(search.seat, it->info.seatType))
        posts.push_back(postJson(it->info, clock));
  }
  // Without a value, postCount is sent as null, so the page can tell that from a count of 0.
  const std::optional<int> shown = runner.shownPosts(search.name);
  return {{"name", gbkToUtf8(search.name)},
          {"from", gbkToUtf8(search.query.startStation)},
          {"to", gbkToUtf8(search.query.arriveStation)},
          {"train", gbkToUtf8(search.query.trainNo)},
          {"date", gbkToUtf8(search.query.date)},
          {"seat", gbkToUtf8(search.seat)},
          {"paused", search.paused},
          {"state", {{"word", watchStateWord(status.state).toStdString()},
                     {"text", watchStateText(status.state).toStdString()}}},
          {"running", runner.running(search.name)},
          {"postCount", shown ? json(*shown) : json(nullptr)},
          {"posts", posts}};
}

std::variant<SavedSearch, SearchFormProblem> searchFromForm(const json& form, const Clock& clock) {
  SearchInput input;
  const struct {
    const char* member;
    std::string* into;
  } texts[] = {{"name", &input.name},          {"from", &input.query.startStation},
               {"to", &input.query.arriveStation}, {"train", &input.query.trainNo},
               {"date", &input.query.date},    {"seat", &input.seat}};
  for (const auto& text : texts) {
    const auto found = form.find(text.member);
    // A member that is missing or null leaves its field as SearchInput made it, and
    // checkSearchInput decides whether that will do.
    if (found == form.end() || found->is_null()) continue;
    if (!found->is_string()) return SearchFormProblem{text.member, "这一项的格式不对"};
    *text.into = utf8ToGbk(found->get<std::string>());
  }
  auto checked = checkSearchInput(input, clock);
  if (auto* search = std::get_if<SavedSearch>(&checked)) return std::move(*search);
  const SearchInputProblem& problem = std::get<SearchInputProblem>(checked);
  // The view's own hint where it has one; the other checks are the command line's.
  if (problem.hint) {
    const char* member = problem.hint->field == ResaleInputField::ArriveStation ? "to"
                         : problem.hint->field == ResaleInputField::StartTime  ? "date"
                                                                                : "from";
    // The start station's hint only takes the focus in the view: the page says it.
    return SearchFormProblem{member, problem.hint->text.empty() ? "请输入出发站和到达站，或者车次！"
                                                                : gbkToUtf8(problem.hint->text)};
  }
  // rfind with position 0 looks at the start alone, so this asks whether the message begins with
  // "--date".
  if (problem.message.rfind("--date", 0) == 0) return SearchFormProblem{"date", "发车日期请写成 YYYY-MM-DD"};
  if (problem.message.rfind("--seat", 0) == 0)
    return SearchFormProblem{"seat", "席别请选：" + resaleSeatChoicesText()};
  // A problem that carries no hint and begins with neither option above is reported at the name.
  return SearchFormProblem{"name", "名称最多 30 个字，且只有一行"};
}

}  // namespace corvaly
