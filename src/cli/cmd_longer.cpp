// SPDX-License-Identifier: GPL-3.0-or-later
#include <variant>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/remaining_query_refusal.h"
#include "cli/search_run.h"
#include "core/gbk.h"
#include "remaining/longer_ticket_search.h"
#include "remaining/remaining_query_check.h"
#include "remaining/search_rows.h"
#include "watch/seat_watch_rules.h"

namespace corvaly::cli {

namespace {

// Searches for tickets on the same train over other pairs of stops when the wanted pair is sold
// out. The words become an ask in GBK, which is checked as an ordinary remaining-ticket query
// before any search begins. The search then announces each result by a signal, and the handler in
// cmdLonger prints it as a row or a message when it arrives. The exit code is settled after the
// search has returned, from its problem text and from the failed flag the handler shares with the
// command.
CommandSyntax syntax() {
  return {"longer",
          {{.name = "--pairs", .kind = ValueKind::WholeNumber, .least = 1, .unit = "pairs"},
           {.name = "--shorter"}},
          {{.name = "FROM"}, {.name = "TO"}, {.name = "DATE", .kind = ValueKind::Date}, {.name = "TRAIN"}},
          "when TRAIN is sold out from FROM to TO: its wider\n"
          "pairs (from a stop before FROM, to one after TO),\n"
          "nearest first, at most N (longerPairs, default 6);\n"
          "each line what to buy (买) and to ride (乘), the\n"
          "seats, the extra stops and km; --shorter adds pairs\n"
          "ending before TO (需上车补票: pay the rest on board)"};
}

LongerTicketAsk readArgs(const std::vector<std::string>& words, const Settings& settings) {
  const ReadArguments args = readArguments(syntax(), words);
  LongerTicketAsk ask;
  ask.from = argToGbk(args.words()[0]);
  ask.to = argToGbk(args.words()[1]);
  ask.date = argToGbk(args.words()[2]);
  ask.train = argToGbk(args.words()[3]);
  ask.pairs = args.number("--pairs").value_or(settings.longerPairs);
  ask.shorter = args.given("--shorter");
  return ask;
}

// The order is a contract with the handler in cmdLonger, which fills its fields by position: six
// texts, one field for each entry of kSeatClasses, then three more. A column added here needs its
// value at the same place there.
std::vector<std::string> fieldNames() {
  std::vector<std::string> names{"buy", "ride", "date", "trainNo", "departTime", "arriveTime"};
  for (const SeatClass& seat : kSeatClasses) names.emplace_back(seat.field);
  names.insert(names.end(), {"extraStops", "extraKm", "note"});
  return names;
}

}  // namespace

int cmdLonger(Context& ctx) {
  const LongerTicketAsk ask = readArgs(ctx.args, ctx.settings);
  const RemainingQueryCheck checked = prepareRemainingQuery({ask.from, ask.to, ask.date, ask.train},
                                                            ctx.settings.remainingTicketHost, ctx.clock);
  // Only the problem is used. The prepared query is not needed, because the search works from the
  // ask itself.
  if (const auto* problem = std::get_if<RemainingInputProblem>(&checked))
    return refuseRemainingQuery(*problem);

  const PacedQuerySites sites = searchSites(ctx);
  LongerTicketSearch search(ask, sites);
  reportSearchProgress(search);
  bool failed = false;
  RecordPrinter printer(ctx, fieldNames());
  // Connected before the search runs, so no result is missed. The handler holds references to this
  // function's locals, all of which live until runSearch has returned.
  QObject::connect(&search, &LongerTicketSearch::resultArrived, [&](int index) {
    const LongerTicketResult& r = search.results()[index];
    const std::string buy = longerBuyText(r);
    // A failed pair marks the whole run as failed but does not stop it, and later results still
    // print. A failed result that carries a row goes on to print that row too.
    if (r.failed) {
      failed = true;
      printMessage(gbkToUtf8(buy) + " " + r.date + ": " + r.error);
    }
    // No row and no failure means the site answered but did not list the train. That is told on
    // its own and leaves the exit code alone.
    if (!r.row) {
      if (!r.failed)
        printMessage(gbkToUtf8(buy) + " " + r.date + ": the site lists no " + gbkToUtf8(ask.train) +
                     " for this pair");
      return;
    }
    std::vector<std::string> fields{
        buy, longerRideText(r), r.date, r.row->trainNo, r.row->departTime, r.row->arriveTime};
    // Each seat class names the row's member that holds its count, so this loop and the one in
    // fieldNames stay in step by walking the same table.
    for (const SeatClass& seat : kSeatClasses) fields.push_back((*r.row).*seat.member);
    fields.push_back(std::to_string(r.pair.extraStops));
    fields.push_back(std::to_string(r.pair.extraKm));
    fields.push_back(r.pair.shorter ? payOnBoardNote() : std::string());
    // The two extras go along as numbers too, under their column names. Those names must match the
    // ones in fieldNames.
    printer.print(fields, {{QStringLiteral("extraStops"), r.pair.extraStops},
                           {QStringLiteral("extraKm"), r.pair.extraKm}});
  });
  const QString problem = runSearch(search, sites.shared);
  // A problem with the search as a whole outranks failures of single pairs. It exits 1 when the
  // stops could not be read and 2 otherwise.
  if (!problem.isEmpty()) {
    printMessage(problem.toStdString());
    return search.stopsUnread() ? kFetchFailed : kRefused;
  }
  return failed ? kFetchFailed : kOk;
}

const Command kLongerCommand{"longer", cmdLonger, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
