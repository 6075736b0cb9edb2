// SPDX-License-Identifier: GPL-3.0-or-later
#include <variant>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/remaining_query_refusal.h"
#include "cli/search_run.h"
#include "core/gbk.h"
#include "remaining/remaining_query_check.h"
#include "remaining/remaining_source.h"
#include "remaining/search_rows.h"
#include "remaining/transfer_search.h"
#include "stations/station_match.h"

namespace corvaly::cli {

namespace {

// Finds journeys with one change of trains and prints them as records. The words and options
// become one TransferAsk, stations and date in GBK; the route and date then pass the check that yp
// uses, before the search is built. The search runs to its end with its progress reported. Its
// plans are printed first and its failures after them, so the plans found are still shown when
// some queries failed.
CommandSyntax syntax() {
  return {
      "transfer",
      {{.name = "--via",
        .kind = ValueKind::Text,
        .what = "a station",
        .repeatable = true,
        .value = "STATION"},
       {.name = "--min-change", .kind = ValueKind::WholeNumber, .least = 0, .unit = "minutes", .value = "M"},
       {.name = "--max-change", .kind = ValueKind::WholeNumber, .least = 1, .unit = "minutes", .value = "M"},
       {.name = "--plans", .kind = ValueKind::WholeNumber, .least = 1, .unit = "plans"}},
      {{.name = "FROM"}, {.name = "TO"}, {.name = "DATE", .kind = ValueKind::Date}},
      "a change of trains: plans of two legs with seats,\n"
      "the second leaving between M minutes (30 and 360 by\n"
      "default; 90 at least between two stations of one\n"
      "city) after the first arrives, earliest arrival\n"
      "first, at most N (10); without --via the places to\n"
      "change are where most direct trains stop"};
}

TransferAsk readArgs(const std::vector<std::string>& words) {
  const ReadArguments args = readArguments(syntax(), words);
  TransferAsk ask;
  ask.from = argToGbk(args.words()[0]);
  ask.to = argToGbk(args.words()[1]);
  ask.date = argToGbk(args.words()[2]);
  for (const std::string& via : args.values("--via")) {
    ask.vias.push_back(argToGbk(via));
    // Checked here because the check in cmdTransfer is given just FROM, TO and DATE; an unknown
    // via stops the command before the search is built.
    if (!isKnownStation(ask.vias.back()))
      throw wants("--via", "a station name (corvaly-cli suggest TEXT lists the names)");
  }
  ask.window.minMinutes = args.number("--min-change").value_or(ask.window.minMinutes);
  ask.window.maxMinutes = args.number("--max-change").value_or(ask.window.maxMinutes);
  // Compared after the defaults are filled in, so one option alone can be refused: with the
  // default longest change of 360 minutes, --min-change 400 asks for 400 to 360 and is turned
  // down. Equal values pass.
  if (ask.window.maxMinutes < ask.window.minMinutes)
    throw wants("--max-change", "minutes no fewer than --min-change");
  ask.plans = args.number("--plans").value_or(ask.plans);
  return ask;
}

}  // namespace

int cmdTransfer(Context& ctx) {
  const TransferAsk ask = readArgs(ctx.args);
  // The empty last field is where yp puts its train number. Of the result just a refusal matters
  // here; the prepared address is not used.
  const RemainingQueryCheck checked =
      prepareRemainingQuery({ask.from, ask.to, ask.date, {}}, ctx.settings.remainingTicketHost, ctx.clock);
  if (const auto* problem = std::get_if<RemainingInputProblem>(&checked))
    return refuseRemainingQuery(*problem);

  const PacedQuerySites sites = searchSites(ctx);
  TransferSearch search(ask, sites);
  reportSearchProgress(search);
  const QString problem = runSearch(search, sites.shared);
  {
    RecordPrinter printer(ctx, transferPlanFieldNames());
    for (const TransferPlan& plan : search.plans())
      printer.print(transferPlanFields(plan, ask.date),
                    {{QStringLiteral("changeMinutes"), plan.changeMinutes},
                     {QStringLiteral("totalMinutes"), plan.totalMinutes()}});
  }
  for (const TransferFailure& failure : search.failures()) printMessage(failure.query + ": " + failure.error);
  if (!problem.isEmpty()) printMessage(problem.toStdString());
  // One failed query makes the status kFetchFailed, even with plans already printed.
  return search.failures().empty() ? kOk : kFetchFailed;
}

const Command kTransferCommand{"transfer", cmdTransfer, [] { return std::vector{syntax()}; }};

}  // namespace corvaly::cli
