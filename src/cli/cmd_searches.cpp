// SPDX-License-Identifier: GPL-3.0-or-later
// searches list|add|remove|pause|resume: the saved resale searches, which
// watches run runs beside the watches.

#include <algorithm>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/list_edit.h"
#include "cli/output.h"
#include "core/gbk.h"
#include "resale/resale_filters.h"
#include "watch/saved_search_list.h"
#include "watch/watch_state.h"
#include "watch/watch_store.h"

namespace corvaly::cli {

namespace {

const std::vector<std::string> kListFields = {"name", "state", "fromStation", "toStation",
                                              "train", "date",  "seat"};

// `removed`: the searches are gone from the list, and say so in place of their state.
void printSearches(const Context& ctx, const std::vector<SavedSearch>& searches, bool removed = false) {
  RecordPrinter out(ctx, kListFields);
  for (const SavedSearch& search : searches) {
    const WatchStatus status = watchStatus({.paused = search.paused, .datesLeft = !search.ended(ctx.clock)});
    const ResaleQuery& q = search.query;
    out.print({search.name, removed ? "removed" : watchStateWord(status.state).toStdString(), q.startStation,
               q.arriveStation, q.trainNo, q.date, search.seat});
  }
}

int edit(const Context& ctx, WatchStore& store, const std::function<void(std::vector<SavedSearch>&)>& change,
         const std::vector<SavedSearch>& touched, bool removing = false) {
  return editListFile(
      store, [&] { return store.editSearches(change); }, [&] { printSearches(ctx, touched, removing); });
}

std::string seatsWanted() { return "one of " + resaleSeatChoicesText(); }

CommandSyntax addSyntax() {
  return {"searches add",
          {{.name = "--from", .kind = ValueKind::Text, .what = "a station", .value = "S"},
           {.name = "--to", .kind = ValueKind::Text, .what = "a station", .value = "S"},
           {.name = "--train", .kind = ValueKind::Text, .what = "a train", .value = "T"},
           {.name = "--date", .kind = ValueKind::Date, .emptyAllowed = true},
           {.name = "--seat", .kind = ValueKind::Text, .what = seatsWanted(), .value = "CHOICE"},
           {.name = "--name", .kind = ValueKind::Text, .what = "a name", .value = "NAME"}},
          {},
          "saves a search with the options of resale"};
}

// remove, pause and resume.
CommandSyntax changeSyntax(const std::string& what) {
  return {"searches " + what, {}, {{.name = "NAME", .count = WordCount::OneOrMore}}, what + "s the NAMEd searches"};
}

CommandSyntax listSyntax() { return {"searches list", {}, {}, "a line for each saved search"}; }

int addSearch(Context& ctx, WatchStore& store, const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(addSyntax(), words);
  const SearchInput input{.name = argToGbk(args.value("--name").value_or("")),
                          .query = {argToGbk(args.value("--from").value_or("")),
                                    argToGbk(args.value("--to").value_or("")),
                                    argToGbk(args.value("--train").value_or("")),
                                    argToGbk(args.value("--date").value_or(""))},
                          .seat = argToGbk(args.value("--seat").value_or(""))};
  auto checked = checkSearchInput(input, ctx.clock);
  if (const auto* problem = std::get_if<SearchInputProblem>(&checked)) {
    printMessage(problem->message);
    return kRefused;
  }
  SavedSearch search = std::get<SavedSearch>(std::move(checked));
  const bool named = !input.name.empty();
  std::vector<SavedSearch> touched;
  return edit(
      ctx, store,
      [&](std::vector<SavedSearch>& searches) {
        if (named && findSearch(searches, search.name))
          throw EditRefused{"--name: there is a search named " + gbkToUtf8(search.name) +
                            " already: choose another name, or remove that one first"};
        // A second search asking what one asks already would only double the
        // requests to the boards.
        if (const SavedSearch* same = findSameSearch(searches, search))
          throw EditRefused{"the search " + gbkToUtf8(same->name) +
                            " asks the same already: change the stations, train, date or seat, or remove that "
                            "one first"};
        search.name = freeSearchName(searches, search.name);
        searches.push_back(search);
        touched = {search};
      },
      touched);
}

// remove, pause and resume: the NAMEd searches, all of them or none.
int changeSearches(Context& ctx, WatchStore& store, const std::string& what,
                   const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(changeSyntax(what), words);
  std::vector<std::string> names;
  for (const std::string& word : args.words()) names.push_back(argToGbk(word));
  std::vector<SavedSearch> touched;
  return edit(
      ctx, store,
      [&](std::vector<SavedSearch>& searches) {
        touched.clear();
        for (const std::string& name : names) {
          SavedSearch* search = findSearch(searches, name);
          if (!search)
            throw EditRefused{"there is no search named " + gbkToUtf8(name) +
                              ": corvaly-cli searches list shows the names"};
          if (what == "pause") search->paused = true;
          if (what == "resume") search->paused = false;
          touched.push_back(*search);
        }
        if (what == "remove")
          std::erase_if(searches, [&](const SavedSearch& s) {
            return std::find(names.begin(), names.end(), s.name) != names.end();
          });
      },
      touched, what == "remove");
}

}  // namespace

int cmdSearches(Context& ctx) {
  if (ctx.args.empty()) throw wants("searches", "one of list, add, remove, pause, resume");
  const std::string what = ctx.args.front();
  const std::vector<std::string> words(ctx.args.begin() + 1, ctx.args.end());
  WatchStore store(watchListPath(ctx.settings), ctx.clock);
  if (what == "add") return addSearch(ctx, store, words);
  if (what == "remove" || what == "pause" || what == "resume") return changeSearches(ctx, store, what, words);
  if (what == "list") {
    readArguments(listSyntax(), words);
    const WatchFileRead read = store.read();
    if (read.fault) {
      sayUnreadableList(*read.fault, "searches");
      return kRefused;
    }
    printSearches(ctx, read.searches);
    return kOk;
  }
  throw wants("searches", "one of list, add, remove, pause, resume");
}

const Command kSearchesCommand{
    "searches", cmdSearches,
    [] {
      return std::vector{listSyntax(), addSyntax(), changeSyntax("remove"), changeSyntax("pause"),
                         changeSyntax("resume")};
    },
    "the saved resale searches, kept in watches.json\nbeside the watches; watches run runs them:"};

}  // namespace corvaly::cli
