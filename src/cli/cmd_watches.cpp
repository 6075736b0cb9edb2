// SPDX-License-Identifier: GPL-3.0-or-later
// watches list|add|remove|pause|resume|run: the saved watch list.

#include <QJsonArray>
#include <algorithm>
#include <iostream>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/list_edit.h"
#include "cli/output.h"
#include "cli/watch_args.h"
#include "cli/watch_session.h"
#include "core/gbk.h"
#include "watch/sale_opening.h"
#include "watch/travel_dates.h"
#include "watch/watch_state.h"
#include "watch/watch_store.h"

namespace corvaly::cli {

namespace {

// Lists, edits and runs the watches saved in the list file. cmdWatches picks the subcommand from
// the first word. The edits build a change to the whole vector and give it to edit(), which
// applies it through the store and then prints the touched watches; a change refuses by throwing
// EditRefused. list and run read the file first and stop with kRefused when it cannot be read. The
// field names here stand in the order in which printWatches fills its records, so both must change
// together.
const std::vector<std::string> kListFields = {"name",     "state",   "fromStation", "toStation",
                                              "dates",    "trains",  "seatClasses", "departWindow",
                                              "minSeats", "interval"};

// Each day by itself, in TSV a comma list and in JSON a list: the same form
// for a watch with days left as for one whose days have all passed.
// `removed`: the watches are gone from the list, and say so in place of
// their state.
void printWatches(const Context& ctx, const std::vector<SavedWatch>& watches, bool removed = false) {
  RecordPrinter out(ctx, kListFields);
  for (const SavedWatch& watch : watches) {
    const std::vector<QDate> left = datesFrom(watch.dates, ctx.clock.today());
    WatchPassFacts facts{.paused = watch.paused, .datesLeft = !left.empty(), .now = ctx.clock.now()};
    // Its first day left not yet on sale, none is; taken on our clock, as no site was asked.
    if (watch.saleMinutes && !left.empty() &&
        !onSale(left.front(), ctx.settings.presaleDays, *watch.saleMinutes, facts.now)) {
      facts.opensAt = saleOpening(left.front(), ctx.settings.presaleDays, *watch.saleMinutes);
      facts.saleTime = QString::fromStdString(clockTimeText(*watch.saleMinutes));
    }
    const WatchStatus status = watchStatus(facts);
    std::string days, trains;
    QJsonArray dayList, trainList, seatList;
    // With saved days of 1 and 5 May, on 3 May just the 5th is shown; on 6 May none is left and
    // both are shown, so the field does not go empty.
    for (const QDate& day : left.empty() ? watch.dates : left) {
      const QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
      days += (days.empty() ? "" : ",") + text.toStdString();
      dayList.append(text);
    }
    for (const std::string& train : watch.trains) {
      trains += (trains.empty() ? "" : ",") + train;
      trainList.append(toQString(train));
    }
    for (const int c : watch.seatClasses) seatList.append(QString::fromUtf8(kSeatClasses[c].name));
    // The JSON forms of fields that are plain text in the lines: lists, numbers, and null where no
    // interval is set. The keys repeat names from kListFields.
    const QJsonObject typed{
        {"dates", dayList},
        {"trains", trainList},
        {"seatClasses", seatList},
        {"minSeats", watch.minSeats},
        {"interval", watch.intervalSeconds ? QJsonValue(*watch.intervalSeconds) : QJsonValue()}};
    out.print({watch.name, removed ? "removed" : watchStateWord(status.state).toStdString(), watch.from,
               watch.to, days, trains, utf8ToGbk(seatClassesText(watch.seatClasses)),
               departWindowText(watch.window), std::to_string(watch.minSeats),
               watch.intervalSeconds ? std::to_string(*watch.intervalSeconds) : ""},
              typed);
  }
}

// The list as read, or the fault said and kRefused.
std::optional<std::vector<SavedWatch>> readList(const WatchStore& store) {
  WatchFileRead read = store.read();
  if (read.fault) {
    sayUnreadableList(*read.fault, "watches");
    return std::nullopt;
  }
  return std::move(read.watches);
}

// `touched` is filled by `change` and read by printWatches only after the store's edit has
// returned, so `change` must fill it before it ends. An edit that throws prints no watch lines.
int edit(const Context& ctx, WatchStore& store, const std::function<void(std::vector<SavedWatch>&)>& change,
         std::vector<SavedWatch>& touched, bool removing = false) {
  return editListFile(
      store, [&] { return store.edit(change); }, [&] { printWatches(ctx, touched, removing); });
}

CommandSyntax addSyntax() {
  std::vector<OptionSyntax> options = watchOptions();
  std::ranges::copy(ringOptions(), std::back_inserter(options));
  return {"watches add", options, watchWords(), "adds a watch, with the options of watch"};
}

// remove, pause and resume.
CommandSyntax changeSyntax(const std::string& what) {
  // The verb in the help is made by adding an s: pause gives "pauses the NAMEd watches". At least
  // one name is asked for, so changeWatches has one to look up.
  return {
      "watches " + what, {}, {{.name = "NAME", .count = WordCount::OneOrMore}}, what + "s the NAMEd watches"};
}

CommandSyntax listSyntax() { return {"watches list", {}, {}, "a line for each saved watch"}; }

CommandSyntax runSyntax() {
  return {"watches run",
          {},
          {},
          "every running one until SIGINT, its hits as watch\n"
          "prints them with the watch's name first, and every\n"
          "running saved search (see searches), its new posts\n"
          "as resale prints them with the search's name first"};
}

int addWatch(Context& ctx, WatchStore& store, const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(addSyntax(), words);
  SavedWatch watch = readWatch(ctx, args);
  // An empty --name counts as none given, so the watch is held to the sameQuery test instead of
  // the name test.
  const bool named = args.given("--name") && !args.value("--name")->empty();
  std::vector<SavedWatch> touched;
  return edit(
      ctx, store,
      [&](std::vector<SavedWatch>& watches) {
        if (named && findWatch(watches, watch.name))
          throw EditRefused{"--name: there is a watch named " + gbkToUtf8(watch.name) +
                            " already: choose another name, or remove that one first"};
        // A second watch asking exactly what one does already would only
        // double the requests and the alerts.
        const auto same = std::find_if(watches.begin(), watches.end(),
                                       [&](const SavedWatch& w) { return w.sameQuery(watch); });
        // Giving a name is the way past this test: two watches with the same query may stand in
        // the list under different names.
        if (!named && same != watches.end())
          throw EditRefused{"the watch " + gbkToUtf8(same->name) +
                            " asks the same already: change the days, trains or seats, or remove that one "
                            "first"};
        // A chosen name is known to be unused here; a name that was not chosen may still clash and
        // is settled now, before the watch is stored and copied for printing.
        watch.name = freeWatchName(watches, watch.name);
        watches.push_back(watch);
        touched = {watch};
      },
      touched);
}

// remove, pause and resume: the NAMEd watches, all of them or none.
int changeWatches(Context& ctx, WatchStore& store, const std::string& what,
                  const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(changeSyntax(what), words);
  std::vector<std::string> names;
  for (const std::string& word : args.words()) names.push_back(argToGbk(word));
  std::vector<SavedWatch> touched;
  return edit(
      ctx, store,
      [&](std::vector<SavedWatch>& watches) {
        touched.clear();
        for (const std::string& name : names) {
          SavedWatch* watch = findWatch(watches, name);
          // A missing name ends the edit by the throw, so of `pause A B` with no B in the list, A
          // is not saved as paused either.
          if (!watch)
            throw EditRefused{"there is no watch named " + gbkToUtf8(name) +
                              ": corvaly-cli watches list shows the names"};
          if (what == "pause") watch->paused = true;
          if (what == "resume") watch->paused = false;
          // Copied after the flag is set, so the printed state is the new one, and before any
          // removal, so a removed watch can still be printed.
          touched.push_back(*watch);
        }
        // Removal waits for the end of the loop: `remove A A` finds A both times, where erasing
        // inside the loop would refuse the second.
        if (what == "remove")
          std::erase_if(watches, [&](const SavedWatch& w) {
            return std::find(names.begin(), names.end(), w.name) != names.end();
          });
      },
      touched, what == "remove");
}

}  // namespace

int cmdWatches(Context& ctx) {
  if (ctx.args.empty()) throw wants("watches", "one of list, add, remove, pause, resume, run");
  const std::string what = ctx.args.front();
  // The empty case has been refused above, so begin() + 1 is within the range; a bare `watches
  // list` leaves no words.
  const std::vector<std::string> words(ctx.args.begin() + 1, ctx.args.end());
  WatchStore store(watchListPath(ctx.settings), ctx.clock);
  try {
    if (what == "add") return addWatch(ctx, store, words);
  } catch (const WatchRefused& refused) {
    return refused.status;
  }
  if (what == "remove" || what == "pause" || what == "resume") return changeWatches(ctx, store, what, words);
  if (what == "list" || what == "run") {
    readArguments(what == "list" ? listSyntax() : runSyntax(), words);
    const std::optional<std::vector<SavedWatch>> watches = readList(store);
    if (!watches) return kRefused;
    if (what == "list") {
      printWatches(ctx, *watches);
      return kOk;
    }
    const QDate today = ctx.clock.today();
    // Read again because readList hands on the watches without the searches.
    const std::vector<SavedSearch> searches = store.read().searches;
    // A paused watch and one whose days have passed do not count as running; with no running
    // search beside them, the command ends with kNoHits instead of starting a session with nothing
    // to ask.
    if (std::none_of(watches->begin(), watches->end(),
                     [&](const SavedWatch& w) { return !w.paused && !datesFrom(w.dates, today).empty(); }) &&
        std::none_of(searches.begin(), searches.end(),
                     [&](const SavedSearch& s) { return !s.paused && !s.ended(ctx.clock); })) {
      printMessage("no running watch with days to come and no running search in " + store.path().toStdString() +
                   ": add one with corvaly-cli watches add or searches add, or resume one");
      return kNoHits;
    }
    // Paused and past watches are handed over too, with the path of the list as followFile.
    return runWatchSession(ctx, *watches, {.nameFirst = true, .followFile = store.path()});
  }
  throw wants("watches", "one of list, add, remove, pause, resume, run");
}

const Command kWatchesCommand{
    "watches", cmdWatches,
    [] {
      return std::vector{listSyntax(),           addSyntax(), changeSyntax("remove"), changeSyntax("pause"),
                         changeSyntax("resume"), runSyntax()};
    },
    "the saved watch list, watches.json beside the\nsettings, shared with the desktop program:"};

}  // namespace corvaly::cli
